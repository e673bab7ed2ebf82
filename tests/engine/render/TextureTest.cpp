// An uploader may send only the rows edited since its copy, and must send the whole
// texture whenever it cannot be sure which rows those are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Texture.h"

namespace kw::test {
namespace {

using engine::Texture;

TEST(TextureTest, RowsEditedSinceAnUploadersCopyOrEveryRow) {
  struct Case {
    std::string what;
    std::function<void(Texture&)> edit;  // after an upload that took the texture at its version then
    bool rowsEnough;
    int top, bottom;
    bool fromOlderCopy = false;  // the uploader's copy predates that upload
  };
  const Case cases[] = {
      {"two edits: the rows of both", [](Texture& t) { t.MarkRowsEdited(40, 50); t.MarkRowsEdited(10, 20); }, true, 10, 50},
      {"bumped by hand after an edit",
       [](Texture& t) {
         t.MarkRowsEdited(10, 20);
         ++t.version;
       },
       false, 0, 0},
      {"bumped by hand, then an edit: every row",
       [](Texture& t) {
         ++t.version;
         t.MarkRowsEdited(10, 20);
       },
       true, 0, 64},
      {"a copy older than the last upload", [](Texture& t) { t.MarkRowsEdited(10, 20); }, false, 10, 20, true},
  };
  for (const Case& c : cases) {
    Texture t(32, 64);
    int top = -1, bottom = -1;
    t.MarkRowsEdited(0, 64);
    const uint32_t older = t.version;
    t.MarkRowsEdited(0, 8);
    t.TakeEditedRows(older, top, bottom);  // the upload
    const uint32_t held = c.fromOlderCopy ? older : t.version;
    c.edit(t);
    bool rowsEnough = t.TakeEditedRows(held, top, bottom);
    EXPECT_EQ(rowsEnough, c.rowsEnough) << c.what;
    if (rowsEnough || c.bottom) {
      EXPECT_EQ(top, c.top) << c.what;
      EXPECT_EQ(bottom, c.bottom) << c.what;
    }
    // Taken: the next edit is counted on its own, for the copy just brought up to date.
    t.MarkRowsEdited(30, 31);
    ASSERT_TRUE(t.TakeEditedRows(t.version - 1, top, bottom)) << c.what;
    EXPECT_EQ(top, 30) << c.what;
    EXPECT_EQ(bottom, 31) << c.what;
  }
}

}  // namespace
}  // namespace kw::test
