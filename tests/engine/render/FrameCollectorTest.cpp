// The shared scene walk, through the headless renderer: what is drawn, in which order,
// and how many draw calls it costs.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Runtime.h"
#include "platforms/headless/NullRenderer.h"
#include "engine/render/FrameCollector.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace kw::test {
namespace {

using namespace engine;

MeshPtr Triangle(int subMeshes = 1) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  m->uv = {{0, 0}, {1, 0}, {0, 1}};
  m->subMeshes.assign(static_cast<size_t>(subMeshes), {0, 1, 2});
  return m;
}

class FrameCollectorTest : public EngineFixture {
 protected:
  void SetUp() override {
    runtime().AddService(&renderer);
    runtime().RegisterScene("empty", 0, [] {});
    runtime().Boot("empty");
  }
  void TearDown() override { runtime().RemoveService(&renderer); }

  MeshRenderer* AddRenderer(const char* name, const MeshPtr& mesh, std::vector<MaterialPtr> mats, Vector3 pos = {},
                            bool isStatic = false) {
    auto* o = Object::Create(name);
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = std::move(mats);
    r->isStatic = isStatic;
    return r;
  }
  Camera* AddCamera(float depth) {
    auto* c = Object::Create("Camera")->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  // A UI object with a rectangle at (x, y) canvas units from the bottom left.
  Object* Ui(const char* name, Object* parent, float x, float y, float w, float h) {
    auto* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->sizeDelta = {w, h};
    rt->SetAnchoredPosition({x, y});
    return o;
  }
  Object* CanvasRoot(int order = 0) {
    auto* o = Object::Create("Canvas");
    o->AddComponent<Canvas>()->sortingOrder = order;
    o->AddComponent<RectTransform>()->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    return o;
  }

  headless::NullRenderer renderer;
};

TEST_F(FrameCollectorTest, OneDrawPerSubMeshPerCameraAndNothingForHiddenParts) {
  auto red = Material::Create("Red"), blue = Material::Create("Blue");
  AddCamera(0);
  AddRenderer("Two slots", Triangle(2), {red, blue});
  AddRenderer("Inactive", Triangle(), {red})->gameObject().SetActive(false);
  AddRenderer("Disabled", Triangle(), {red})->SetEnabled(false);
  AddRenderer("No mesh", nullptr, {red});
  Frame();
  EXPECT_EQ(renderer.drawCalls(), 2);
  const auto& pass = renderer.lastFrame().passes[0];
  ASSERT_EQ(pass.opaque.size(), 2u);
  EXPECT_EQ(pass.opaque[0].material, red.get());
  EXPECT_EQ(pass.opaque[1].material, blue.get());

  AddCamera(1);  // a second camera draws the scene again
  Frame();
  EXPECT_EQ(renderer.drawCalls(), 4);
}

// The camera sits at the origin looking along +Z (60 degrees high, far clip 1000).
TEST_F(FrameCollectorTest, WhatLiesOutsideTheViewIsLeftOutAndSmallMeshesDrawTheirStandIn) {
  auto red = Material::Create("Red");
  Camera* camera = AddCamera(0);
  AddRenderer("Ahead", Triangle(), {red}, {0, 0, 10});
  AddRenderer("Behind", Triangle(), {red}, {0, 0, -10});
  AddRenderer("Far to the side", Triangle(), {red}, {100, 0, 10});
  AddRenderer("Beyond the far clip", Triangle(), {red}, {0, 0, 2000});
  AddRenderer("Straddling the edge", Triangle(), {red}, {10.2f, 0, 10});  // the right edge at z 10 is x 10.3
  MeshPtr coarse = Triangle();
  auto* nearWheel = AddRenderer("Near wheel", Triangle(), {red}, {0, 0, 5});
  auto* farWheel = AddRenderer("Far wheel", Triangle(), {red}, {0, 0, 100});
  for (MeshRenderer* r : {nearWheel, farWheel}) {
    r->lowDetailMesh = coarse;
    r->lowDetailBelow = 0.05f;  // 1.4 m across: 0.25 of the view's height at 5 m, 0.012 at 100 m
  }
  Frame();
  const auto& draws = renderer.lastFrame().passes[0].opaque;
  ASSERT_EQ(draws.size(), 4u) << "ahead, straddling, and the two wheels";
  EXPECT_EQ(draws[2].mesh, &nearWheel->mesh);
  EXPECT_EQ(draws[3].mesh, &farWheel->lowDetailMesh);

  // Turned round, the camera sees only what was behind it.
  camera->transform().SetRotation(Quaternion::AngleAxis(180.0f, Vector3::Up()));
  Frame();
  ASSERT_EQ(renderer.lastFrame().passes[0].opaque.size(), 1u);
  EXPECT_EQ(renderer.lastFrame().passes[0].opaque[0].material, red.get());
}

TEST_F(FrameCollectorTest, SharedMaterialIsOnePointerAndInstanceIsItsOwn) {
  auto shared = Material::Create("Paint", Color::Red());
  AddCamera(0);
  auto* a = AddRenderer("A", Triangle(), {shared});
  auto* b = AddRenderer("B", Triangle(), {shared});
  b->InstanceMaterial()->SetColor(Color{0, 1, 0, 1});
  shared->SetColor(Color{0, 0, 1, 1});
  Frame();
  const auto& draws = renderer.lastFrame().passes[0].opaque;
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].material, a->material().get());
  EXPECT_EQ(draws[0].material->color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(draws[1].material->color(), (Color{0, 1, 0, 1}));
}

TEST_F(FrameCollectorTest, StaticGeometryIsBatchedPerMaterialAndRebuiltWhenTheSetChanges) {
  auto grey = Material::Create("Grey"), white = Material::Create("White");
  AddCamera(0);
  for (int i = 0; i < 5; ++i) AddRenderer("Kerb", Triangle(), {grey}, {static_cast<float>(i), 0, 0}, true);
  auto* line = AddRenderer("Line", Triangle(), {white}, {0, 0, 5}, true);
  AddRenderer("Car", Triangle(), {grey});  // dynamic: drawn on its own
  Frame();
  EXPECT_EQ(renderer.drawCalls(), 3);
  const auto& batches = renderer.collector().batcher().batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].mesh->vertices.size(), 15u);
  EXPECT_FLOAT_EQ(batches[0].mesh->vertices[3].x, 1.0f);  // baked into world space
  int builds = renderer.collector().batcher().rebuilds();
  Frame();
  EXPECT_EQ(renderer.collector().batcher().rebuilds(), builds) << "an unchanged set is not rebuilt";

  line->transform().SetPosition({0, 0, 6});
  Frame();
  EXPECT_EQ(renderer.collector().batcher().rebuilds(), builds + 1);
  EXPECT_FLOAT_EQ(renderer.collector().batcher().batches()[1].mesh->vertices[0].z, 6.0f);

  line->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(renderer.collector().batcher().batches().size(), 1u);
  EXPECT_EQ(renderer.drawCalls(), 2);
}

TEST_F(FrameCollectorTest, CamerasDrawByDepthWithViewportsAndTargets) {
  auto* main = AddCamera(0);
  main->viewportX = 0.5f;
  main->viewportW = 0.5f;
  auto* mirror = AddCamera(-1);
  mirror->targetTexture = std::make_shared<Texture>(256, 128);
  mirror->targetTexture->isRenderTarget = true;
  auto* overlay = AddCamera(3);
  renderer.SetSize(1000, 500);
  Frame();
  const auto& f = renderer.lastFrame();
  ASSERT_EQ(f.passCount, 3u);
  EXPECT_EQ(f.passes[0].camera, mirror);
  EXPECT_EQ(f.passes[0].target, &mirror->targetTexture);
  EXPECT_EQ(f.passes[0].viewportW, 256);
  EXPECT_EQ(f.passes[0].viewportH, 128);
  EXPECT_EQ(f.passes[1].camera, main);
  EXPECT_EQ(f.passes[1].viewportX, 500);
  EXPECT_EQ(f.passes[1].viewportW, 500);
  EXPECT_EQ(f.passes[2].camera, overlay);
  EXPECT_EQ(f.passes[2].target, nullptr);
}

TEST_F(FrameCollectorTest, TransparentGeometryDrawsBackToFrontAfterOpaque) {
  auto glass = Material::Create("Glass", Color{1, 1, 1, 0.5f});
  AddCamera(0);
  AddRenderer("Near", Triangle(), {glass}, {0, 0, 2});
  AddRenderer("Far", Triangle(), {glass}, {0, 0, 20});
  AddRenderer("Solid", Triangle(), {Material::Create("Solid")}, {0, 0, 5});
  Frame();
  const auto& pass = renderer.lastFrame().passes[0];
  ASSERT_EQ(pass.transparent.size(), 2u);
  EXPECT_GT(pass.transparent[0].distance, pass.transparent[1].distance);
  EXPECT_EQ(pass.opaque.size(), 1u);
}

TEST_F(FrameCollectorTest, UiDrawsInHierarchyOrderAndSkipsHiddenWidgets) {
  auto* canvas = CanvasRoot();
  auto* back = Ui("Back", canvas, 0, 0, 400, 400);
  back->AddComponent<Image>()->color = Color::Red();
  auto* label = Ui("Label", back, 10, 10, 100, 50);
  label->AddComponent<Text>()->text = "Hi";
  auto* front = Ui("Front", canvas, 100, 100, 50, 50);
  front->AddComponent<Image>();
  Ui("Hidden", canvas, 0, 0, 10, 10)->AddComponent<Image>()->SetEnabled(false);
  auto* inactive = Ui("Inactive", canvas, 0, 0, 10, 10);
  inactive->AddComponent<Image>();
  inactive->SetActive(false);
  Ui("Empty text", canvas, 0, 0, 10, 10)->AddComponent<Text>();
  // A higher sorting order draws above, whatever the creation order.
  auto* onTop = CanvasRoot(5);
  Ui("Overlay", onTop, 0, 0, 10, 10)->AddComponent<Image>();
  auto* below = CanvasRoot(-1);
  Ui("Underlay", below, 0, 0, 30, 30)->AddComponent<Image>();
  Frame();
  const auto& ui = renderer.lastFrame().ui;
  ASSERT_EQ(ui.size(), 5u);
  EXPECT_FLOAT_EQ(ui[0].w, 30.0f);
  EXPECT_EQ(ui[1].color, Color::Red());
  EXPECT_EQ(ui[2].kind, UiDraw::Kind::Text);
  EXPECT_FLOAT_EQ(ui[3].x, 100.0f);  // 1920 x 1080: one pixel per canvas unit
  EXPECT_FLOAT_EQ(ui[4].w, 10.0f);
}

TEST_F(FrameCollectorTest, UiScalesToTheScreenAsThePointerDoesAndDimsDisabledControls) {
  auto* canvas = CanvasRoot();
  auto* play = Ui("Play", canvas, 960, 540, 200, 100);
  play->AddComponent<Image>()->color = Color{0.2f, 0.8f, 0.4f, 1};
  play->AddComponent<Button>();
  auto* locked = Ui("Locked", canvas, 0, 0, 200, 100);
  locked->AddComponent<Image>()->color = Color{0.2f, 0.8f, 0.4f, 1};
  auto* lockedButton = locked->AddComponent<Button>();
  lockedButton->interactable = false;
  auto* bar = Ui("Bar", canvas, 0, 500, 400, 20);
  bar->AddComponent<Image>()->fillAmount = 0.25f;

  // A 4:3 screen: scale by width (1024 / 1920); the canvas grows taller to fill it.
  Device::Headless().width = 1024;
  Device::Headless().height = 768;
  renderer.SetSize(1024, 768);
  Frame();
  const auto& ui = renderer.lastFrame().ui;
  ASSERT_EQ(ui.size(), 3u);
  float s = 1024.0f / 1920.0f;
  EXPECT_FLOAT_EQ(ui[0].x, 960.0f * s);
  EXPECT_FLOAT_EQ(ui[0].y, 540.0f * s);
  EXPECT_FLOAT_EQ(ui[0].w, 200.0f * s);
  EXPECT_EQ(ui[0].color, (Color{0.2f, 0.8f, 0.4f, 1}));
  Color tint = lockedButton->disabledTint;
  EXPECT_FLOAT_EQ(ui[1].color.g, 0.8f * tint.g);
  EXPECT_FLOAT_EQ(ui[1].color.a, tint.a);
  EXPECT_FLOAT_EQ(ui[2].w, 100.0f * s);
  EXPECT_FLOAT_EQ(ui[2].u1, 0.25f);
  // Drawn where the UI system takes the pointer for it.
  Vector2 centre = FrameCollector::CanvasToScreen(UiSystem::WidgetCentre(*play), 1024, 768);
  EXPECT_EQ(UiSystem::ScreenToCanvas(centre), UiSystem::WidgetCentre(*play));
  EXPECT_FLOAT_EQ(centre.x, ui[0].x + ui[0].w * 0.5f);
  Device::Headless().width = 1920;
  Device::Headless().height = 1080;
}

// A turned widget draws turned about its pivot, and its children turn with it round
// that pivot, adding their own turns; local scale scales about the pivot too.
TEST_F(FrameCollectorTest, UiTurnsAndScalesAboutThePivotAndChildrenFollow) {
  auto* canvas = CanvasRoot();
  auto* wheel = Ui("Wheel", canvas, 400, 300, 200, 200);  // pivot at its centre, (500, 400)
  wheel->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  wheel->GetComponent<RectTransform>()->SetAnchoredPosition({500, 400});
  wheel->AddComponent<Image>();
  wheel->transform().SetLocalRotation(Quaternion::AngleAxis(-90.0f, Vector3::Forward()));  // a quarter clockwise
  auto* mark = Object::Create("Mark", wheel);
  auto* mrt = mark->AddComponent<RectTransform>();
  mrt->sizeDelta = {20, 20};
  mrt->SetAnchoredPosition({0, 80});  // above the centre, upright
  mark->AddComponent<Text>()->text = "o";
  mark->transform().SetLocalRotation(Quaternion::AngleAxis(30.0f, Vector3::Forward()));
  auto* badge = Ui("Badge", canvas, 100, 100, 40, 20);
  badge->AddComponent<Image>();
  badge->transform().SetLocalScale({2, 3, 1});

  Frame();
  const auto& ui = renderer.lastFrame().ui;
  ASSERT_EQ(ui.size(), 3u);
  // The layout stays upright; the turn is in the record.
  EXPECT_FLOAT_EQ(ui[0].x, 400.0f);
  EXPECT_NEAR(ui[0].rotation, -90.0f, 1e-3f);
  EXPECT_NEAR(ui[0].Center().x, 500.0f, 1e-3f);  // turning about the pivot leaves it put
  EXPECT_NEAR(ui[0].Center().y, 400.0f, 1e-3f);
  Vector2 topLeft = ui[0].ToScreen({400, 500});  // goes to the top right
  EXPECT_NEAR(topLeft.x, 600.0f, 1e-3f);
  EXPECT_NEAR(topLeft.y, 500.0f, 1e-3f);
  // The child above the centre has gone round to the right, turned by both.
  EXPECT_EQ(ui[1].kind, UiDraw::Kind::Text);
  EXPECT_NEAR(ui[1].rotation, -60.0f, 1e-3f);
  EXPECT_NEAR(ui[1].Center().x, 580.0f, 1e-3f);
  EXPECT_NEAR(ui[1].Center().y, 400.0f, 1e-3f);
  // Scaled about its bottom-left pivot.
  EXPECT_NEAR(ui[2].rotation, 0.0f, 1e-6f);
  Vector2 far = ui[2].ToScreen({ui[2].x + ui[2].w, ui[2].y + ui[2].h});
  EXPECT_NEAR(far.x, 180.0f, 1e-3f);
  EXPECT_NEAR(far.y, 160.0f, 1e-3f);
  EXPECT_EQ(ui[2].ToScreen({100, 100}), (Vector2{100, 100}));
  // Hits stay with the upright rectangle.
  EXPECT_EQ(UiSystem::WidgetCentre(*wheel), (Vector2{500, 400}));
}

TEST_F(FrameCollectorTest, SpritesAndCheckmarksFollowTheirObjects) {
  AddCamera(0);
  auto tex = std::make_shared<Texture>(64, 32);
  auto sprite = std::make_shared<Sprite>(Sprite{"sign", tex, 32, 0, 32, 16});
  auto* sign = Object::Create("Sign");
  auto* sr = sign->AddComponent<SpriteRenderer>();
  sr->sprite = sprite;
  sr->worldSize = 2;
  auto* canvas = CanvasRoot();
  auto* toggleObj = Ui("Toggle", canvas, 0, 0, 50, 50);
  toggleObj->AddComponent<Image>();
  auto* toggle = toggleObj->AddComponent<Toggle>();
  auto* check = Ui("Check", toggleObj, 5, 5, 40, 40);
  auto* checkImage = check->AddComponent<Image>();
  checkImage->sprite = sprite;
  toggle->checkmark = check;
  toggle->SetIsOn(true);
  Frame();
  ASSERT_EQ(renderer.lastFrame().passes[0].sprites.size(), 1u);
  EXPECT_FLOAT_EQ(renderer.lastFrame().passes[0].sprites[0].width, 4.0f);  // 2:1 sprite
  ASSERT_EQ(renderer.lastFrame().ui.size(), 2u);
  EXPECT_FLOAT_EQ(renderer.lastFrame().ui[1].u0, 0.5f);
  EXPECT_EQ(renderer.drawCalls(), 3);
  toggle->SetIsOn(false);
  Frame();
  EXPECT_EQ(renderer.lastFrame().ui.size(), 1u);
}


// The runtime's lists of live renderers stand in for a walk of every object: the draws
// must come in the walk's order (objects by creation, components by position) however
// renderers were switched off and on, and leave with their object.
TEST_F(FrameCollectorTest, DrawsKeepTheSceneOrderThroughTogglesAndDestroys) {
  AddCamera(0);
  auto a = Material::Create("A"), b = Material::Create("B"), c = Material::Create("C"), d = Material::Create("D");
  auto* ra = AddRenderer("A", Triangle(), {a}, {0, 0, 10});
  auto* rb = AddRenderer("B", Triangle(), {b}, {0, 0, 10});
  AddRenderer("C", Triangle(), {c}, {0, 0, 10});
  auto order = [&] {
    std::string names;
    for (const MeshDraw& draw : renderer.lastFrame().passes[0].opaque) names += draw.material->name();
    return names;
  };
  Frame();
  EXPECT_EQ(order(), "ABC");
  ra->SetEnabled(false);
  rb->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(order(), "C");
  rb->gameObject().SetActive(true);
  ra->SetEnabled(true);
  // A later component on the first object still walks before the other objects.
  auto* rd = ra->gameObject().AddComponent<MeshRenderer>();
  rd->mesh = Triangle();
  rd->materials = {d};
  Frame();
  EXPECT_EQ(order(), "ADBC");
  Object::Destroy(&rb->gameObject());
  Frame();
  Frame();
  EXPECT_EQ(order(), "ADC");
}

// A renderer's world placement is kept between frames: it must follow a parent's move
// and a new mesh.
TEST_F(FrameCollectorTest, MovesOfAParentAndANewMeshAreFollowed) {
  auto red = Material::Create("Red");
  AddCamera(0);
  auto* parent = Object::Create("Parent");
  auto* r = AddRenderer("Child", Triangle(), {red});
  r->gameObject().transform().SetParent(&parent->transform(), false);
  r->gameObject().transform().SetLocalPosition({0, 0, 10});
  Frame();
  ASSERT_EQ(renderer.lastFrame().passes[0].opaque.size(), 1u);
  EXPECT_FLOAT_EQ(renderer.lastFrame().passes[0].opaque[0].model.At(2, 3), 10.0f);
  parent->transform().SetPosition({0, 0, -30});  // the child now stands behind the camera
  Frame();
  EXPECT_TRUE(renderer.lastFrame().passes[0].opaque.empty());
  auto big = std::make_shared<Mesh>(*Triangle());
  big->vertices = {{0, 0, 0}, {1, 0, 60}, {0, 1, 60}};  // reaches back in front of it
  r->mesh = big;
  Frame();
  ASSERT_EQ(renderer.lastFrame().passes[0].opaque.size(), 1u);
  EXPECT_EQ(renderer.lastFrame().passes[0].opaque[0].mesh, &r->mesh);
  EXPECT_FLOAT_EQ(renderer.lastFrame().passes[0].opaque[0].model.At(2, 3), -20.0f);
}

// The quick clip test must give the corner test's answer for every box, including
// boxes that touch or graze a side of the view.
TEST(FrameCollectorClipTest, TheQuickTestAgreesWithTheCorners) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int outside = 0, inside = 0;
  for (int view = 0; view < 40; ++view) {
    Vector3 eye{unit(rng) * 50, unit(rng) * 10, unit(rng) * 50};
    Quaternion turn = Quaternion::Euler(unit(rng) * 40, unit(rng) * 180, unit(rng) * 10);
    Matrix4 vp = Matrix4::Perspective(60.0f, 16.0f / 9.0f, 0.1f, 300.0f) * Matrix4::View(eye, turn);
    for (int i = 0; i < 2000; ++i) {
      // Along the view's edges, near and far clips, from points to large boxes.
      float depth = i % 3 == 0 ? 300.0f + unit(rng) : 150.0f + 150.0f * unit(rng);
      float edge = std::tan(30.0f * Mathf::Deg2Rad) * depth;
      Vector3 local{edge * (16.0f / 9.0f) * (i % 2 ? 1.0f : -1.0f) + unit(rng), edge * unit(rng), depth};
      Bounds box{eye + turn * local, i % 5 == 0 ? Vector3{} : Vector3{1 + unit(rng), 1 + unit(rng), 1 + unit(rng)} * 2.0f};
      bool corners = FrameCollector::OutsideClipByCorners(vp, box);
      ASSERT_EQ(FrameCollector::OutsideClip(vp, box), corners) << "view " << view << " box " << i;
      (corners ? outside : inside)++;
    }
  }
  EXPECT_GT(outside, 1000);
  EXPECT_GT(inside, 1000);
}

}  // namespace
}  // namespace kw::test
