#pragma once
// Everything one run of the game keeps outside its scenes lives in one RunContext: the
// engine's current services, the clock, input, the main-thread queue, the physics world,
// and whatever the layers above keep for the whole run (the kit's settings, the SDKs,
// the game's run-long singletons). The engine host owns the context of a run; a test
// fixture owns one too. A new run is a new context, so nothing of one run can leak into
// the next, and there is no list of reset hooks to forget an entry in.
//
// Contexts nest: the newest live one is current, and when it ends the one before it is
// current again. Outside every run the process's root context answers (tools, tests
// without a fixture).
//
// Layers the engine cannot know keep their state as per-type slots: Get<T>() makes a T
// on first use in this context and the context destroys it when it ends, newest first.
// Static faces the game calls by name (`Time::deltaTime`, `finishscript::MainCanvas`)
// are PerRunField objects that reach the current context's copy.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kw::engine {

struct Services;

// The frame clock of a run (read through Time).
struct TimeState {
  float time = 0;               // scaled game time since start, seconds
  float timeSinceLevelLoad = 0; // scaled game time since the active scene was built
  float deltaTime = 0;          // scaled, clamped to Time::kMaxDelta
  float unscaledTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;          // 0 stops fixed steps, delayed calls, waits
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0;          // time of the fixed step being run
  long frameCount = 0;
};

class RunContext {
 public:
  // Becomes the current context.
  RunContext();
  // Ends the upper layers' state (newest first) while the engine's own still answers,
  // then the engine's, then the context before this one is current again.
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  static RunContext& Current() {
    RunContext* c = current_.load(std::memory_order_acquire);
    return c ? *c : Root();
  }

  // This context's T, made on first use. Main thread only.
  template <class T>
  T& Get() {
    const size_t i = TypeIndex<T>();
    if (i >= slots_.size()) slots_.resize(i + 1);
    if (!slots_[i]) {
      slots_[i] = std::make_unique<Holder<T>>();
      order_.push_back(i);
    }
    return static_cast<Holder<T>*>(slots_[i].get())->value;
  }

  // Destroys every per-type slot now, newest first (a run ending: the ads worker settles
  // while the scene and the main-thread queue still exist). A slot used again afterwards
  // starts afresh and ends with the context.
  void EndSlots();

  TimeState time;
  Services& services() { return *services_; }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Holder final : Slot {
    T value{};
  };
  static size_t NextTypeIndex();
  template <class T>
  static size_t TypeIndex() {
    static const size_t index = NextTypeIndex();  // an identity of the type, not state
    return index;
  }
  struct RootTag {};
  explicit RunContext(RootTag);
  static RunContext& Root();

  static inline std::atomic<RunContext*> current_{nullptr};
  RunContext* previous_ = nullptr;
  Services* services_;  // owned; raw so that it still answers while it ends
  std::vector<std::unique_ptr<Slot>> slots_;  // by type index
  std::vector<size_t> order_;                 // type indices in order of creation
};

// The current run's T (see RunContext::Get).
template <class T>
T& PerRun() {
  return RunContext::Current().Get<T>();
}

// A static face onto one field of a per-run state struct S: `static inline
// PerRunField<&S::field> name;` reads and writes the current run's value. Not copyable,
// so `auto x = Face;` cannot quietly keep a handle where a value was meant.
template <auto Member>
class PerRunField;

template <class S, class T, T S::*Member>
class PerRunField<Member> {
 public:
  PerRunField() = default;
  PerRunField(const PerRunField&) = delete;
  PerRunField& operator=(const PerRunField&) = delete;

  static T& get() { return State().*Member; }
  operator T&() const { return get(); }
  // A handle (Ref<U>, a pointer) passes through; any other value is reached by address.
  decltype(auto) operator->() const {
    if constexpr (std::is_pointer_v<T> || requires(T& t) { t.operator->(); }) return (get());
    else return &get();
  }
  explicit operator bool() const
    requires std::is_class_v<T>
  {
    return static_cast<bool>(get());
  }
  // A Ref's own operations, so a face over a Ref reads as the Ref did.
  auto Get() const
    requires requires(T& t) { t.Get(); }
  {
    return get().Get();
  }
  void Reset() const
    requires requires(T& t) { t.Reset(); }
  {
    get().Reset();
  }
  template <class U>
  PerRunField& operator=(U&& v) {
    get() = std::forward<U>(v);
    return *this;
  }
  template <class U>
  PerRunField& operator+=(U&& v) {
    get() += std::forward<U>(v);
    return *this;
  }
  template <class U>
  PerRunField& operator-=(U&& v) {
    get() -= std::forward<U>(v);
    return *this;
  }
  T& operator++() { return ++get(); }
  T operator++(int) { return get()++; }
  T& operator--() { return --get(); }

 private:
  static S& State() {
    if constexpr (std::is_same_v<S, TimeState>) return RunContext::Current().time;
    else return RunContext::Current().Get<S>();
  }
};

}  // namespace kw::engine
