// Fog and ambient light belong to the scene that sets them: every scene starts from the
// defaults, so the main menu looks the same fresh and after the garage's close fog.
#include <gtest/gtest.h>

#include "platforms/headless/NullRenderer.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

class SceneRenderSettingsTest : public GameFixture {
 protected:
  // What the renderer was handed for the last frame of `scene`.
  engine::RenderSettings Visit(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    StepFrames(3);
    EXPECT_EQ(SceneName(), scene);
    return session().nullRenderer()->lastFrame().environment;
  }
};

TEST_F(SceneRenderSettingsTest, MainMenuFogIsTheSameFreshAndAfterTheGarage) {
  const engine::RenderSettings fresh = Visit("MainMenu");
  EXPECT_TRUE(fresh.fog);
  EXPECT_FLOAT_EQ(fresh.fogStart, 60.0f);
  EXPECT_FLOAT_EQ(fresh.fogEnd, 250.0f);

  const engine::RenderSettings garage = Visit("garage");
  EXPECT_FLOAT_EQ(garage.fogStart, 14.0f);
  EXPECT_FLOAT_EQ(garage.fogEnd, 38.0f);

  const engine::RenderSettings again = Visit("MainMenu");
  EXPECT_TRUE(again == fresh) << "fog " << again.fogStart << "-" << again.fogEnd;
}

}  // namespace
}  // namespace kw::test
