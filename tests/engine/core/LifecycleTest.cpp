/*
 * Steps the runtime frame by frame and checks when and in which order behaviours are called:
 * waking, starting, activation, destruction, delayed calls by name, routines and actions posted
 * from another thread. Recorder appends its callbacks as "id.Name" to the list behind gCalls,
 * which the fixture provides for each test. Tests clear that list just before the steps they
 * judge, so earlier callbacks do not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "api/engine.h"
#include "support/EngineFixture.h"

using namespace kw::engine;

namespace {

// Null outside a test body's lifetime. The list dies before the EngineFixture base does, so
// callbacks that come during its teardown must find no list to write to.
std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // Update and LateUpdate are only counted, which keeps the list free of an entry per frame.
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void Tick() { Note("Tick"); }
  // Invoke finds a method by these names, so one that is to be called with a delay has to be
  // listed here.
  KW_METHODS(Recorder, {"Ping", &Recorder::Ping}, {"Tick", &Recorder::Tick})
  int updates = 0, lateUpdates = 0;

 private:
  void Note(const char* what) {
    if (gCalls) gCalls->push_back(id_ + "." + what);
  }
  std::string id_;
};

class LifecycleTest : public kw::test::EngineFixture {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, BuildWakesAfterFieldsAreSetThenStartsNextFrame) {
  Recorder* a;
  {
    // The scope holds back waking until it closes, so fields can be set first. The object "b" is
    // inactive by then and does not wake at all.
    Runtime::BuildScope scope;
    auto* o = Object::Create("a");
    a = o->AddComponent<Recorder>("a");
    EXPECT_TRUE(calls.empty()) << "nothing wakes inside a build";
    auto* hidden = Object::Create("b");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>("b");
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frame();
  EXPECT_EQ(calls.back(), "a.Start");
  // Start and the first Update fall in the same frame, Start first.
  EXPECT_EQ(a->updates, 1);
  Object::Find("a");  // lookups only see active objects
  EXPECT_EQ(Object::Find("b"), nullptr);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, ActivationAndDestructionOrder) {
  auto* parent = Object::Create("p");
  auto* child = Object::Create("c", parent);
  child->AddComponent<Recorder>("c");
  Frame();
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // Switching the parent reaches the child's callbacks although the child's own active flag stays
  // true.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
  calls.clear();
  Ref<Object> ref(child);
  Object::Destroy(parent);
  EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyedBeforeFirstFrameNeverStarts) {
  auto* o = Object::Create("x");
  o->AddComponent<Recorder>("x");
  Object::Destroy(o);
  Frame();
  Frame();
  for (auto& c : calls) EXPECT_NE(c, "x.Start");
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
  auto* o = Object::Create("x");
  Ref<Object> ref(o);
  Object::Destroy(o, 0.5f);
  StepSeconds(0.45f);
  EXPECT_TRUE(ref);
  // The first step stops at 0.45 s, short of the 0.5 s delay, and this one reaches 0.55 s.
  StepSeconds(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InvokeRunsByDueTimeThenScheduleOrder) {
  auto* a = Object::Create("a")->AddComponent<Recorder>("a");
  auto* b = Object::Create("b")->AddComponent<Recorder>("b");
  Frame();
  b->Invoke("Ping", 0.1f);
  a->Invoke("Tick", 0.1f);
  // Scheduled last but due first, so it runs first. The other two share a due time and run in the
  // order they were scheduled, not in the order the objects were created.
  a->Invoke("Ping", 0.05f);
  calls.clear();
  StepSeconds(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Ping", "b.Ping", "a.Tick"}));
}

TEST_F(LifecycleTest, InvokeSurvivesDeactivationButNotDestructionAndStopsWithTimeScale) {
  auto* a = Object::Create("a")->AddComponent<Recorder>("a");
  a->Invoke("Ping", 0.1f);
  a->gameObject().SetActive(false);
  calls.clear();
  StepSeconds(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Ping"}));

  a->Invoke("Ping", 0.1f);
  Time::timeScale = 0;
  calls.clear();
  StepSeconds(1.0f);
  EXPECT_TRUE(calls.empty()) << "time scale 0 holds delayed calls";
  // The held call still has its 0.1 s to wait, and scaled time moves on only from here.
  Time::timeScale = 1;
  StepSeconds(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Ping"}));

  a->Invoke("Ping", 0.1f);
  Object::Destroy(&a->gameObject());
  calls.clear();
  StepSeconds(0.3f);
  for (auto& c : calls) EXPECT_NE(c, "a.Ping");
}

TEST_F(LifecycleTest, InvokeRepeatingAndCancel) {
  auto* a = Object::Create("a")->AddComponent<Recorder>("a");
  a->InvokeRepeating("Tick", 0.8f, 0.8f);
  calls.clear();
  StepSeconds(3.3f);
  // The calls fall at 0.8, 1.6, 2.4 and 3.2 s, so four fit into 3.3 s.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Tick"), 4);
  a->CancelInvoke();
  calls.clear();
  StepSeconds(2.0f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, UnknownInvokeNameIsLoggedAndNothingRuns) {
  auto* a = Object::Create("a")->AddComponent<Recorder>("a");
  Frame();
  calls.clear();
  a->Invoke("NoSuchThing", 0.0f);
  StepSeconds(0.1f);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(LogHas("NoSuchThing"));
}

class Counter : public Behaviour {
 public:
  // Notes the time before each wait, so five rounds give ticks at 0 to 4 s, and done is set only
  // after the last wait, at 5 s.
  Routine Count(int n) {
    for (int i = 0; i < n; ++i) {
      ticks.push_back(Time::time);
      co_await Wait(1.0f);
    }
    done = true;
  }
  // Counts once after a plain frame and once more in the first frame that finds go set.
  Routine Frames() {
    co_await NextFrame();
    ++frames;
    co_await Until([this] { return go; });
    ++frames;
  }
  std::vector<float> ticks;
  int frames = 0;
  bool go = false, done = false;
};

TEST_F(LifecycleTest, RoutinesWaitScaledTimeAndStopOnDeactivation) {
  auto* c = Object::Create("c")->AddComponent<Counter>();
  c->StartRoutine(c->Count(5));
  ASSERT_EQ(c->ticks.size(), 1u) << "a routine runs at once to its first wait";
  StepSeconds(5.05f);
  ASSERT_EQ(c->ticks.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(c->ticks[i], static_cast<float>(i), 0.02f);
  EXPECT_TRUE(c->done);

  c->StartRoutine(c->Count(5));
  c->gameObject().SetActive(false);
  c->gameObject().SetActive(true);
  StepSeconds(3.0f);
  // The second run added its first tick at once, giving 5 + 1. Switching the object back on does
  // not resume it.
  EXPECT_EQ(c->ticks.size(), 6u) << "deactivation stopped the routine";

  c->StartRoutine(c->Frames());
  EXPECT_EQ(c->frames, 0);
  Frame();
  EXPECT_EQ(c->frames, 1);
  Frame();
  EXPECT_EQ(c->frames, 1);
  c->go = true;
  Frame();
  EXPECT_EQ(c->frames, 2);
}

TEST_F(LifecycleTest, MainThreadActionsRunNextFrame) {
  int ran = 0;
  std::thread worker([&] { MainThread::Post([&] { ++ran; }); });
  // After the join the action is surely queued, and ran still being 0 shows that the worker did
  // not run it itself.
  worker.join();
  EXPECT_EQ(ran, 0);
  Frame();
  EXPECT_EQ(ran, 1);
}

}  // namespace
