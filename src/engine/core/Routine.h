#pragma once
// Timed routines as C++20 coroutines:
//   Routine Countdown() { co_await Wait(1.0f); ... co_await NextFrame(); ... }
//   StartRoutine(Countdown());
// A routine runs at once up to its first co_await, then resumes in the routine pass of
// later frames. Wait counts scaled game time, so a time scale of 0 holds it.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (the browser build's) keeps the coroutine library under experimental/;
// its compiler accepts these names in std.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <functional>
#include <utility>

namespace kw::engine {

struct RoutineWait {
  enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
  double untilTime = 0;  // Seconds: scaled time to resume at
  long afterFrame = 0;  // Frame: resume in a frame later than this
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes once `seconds` of scaled game time have passed (at least one frame later).
detail::WaitAwaiter Wait(float seconds);
// Resumes in the next frame's routine pass.
detail::WaitAwaiter NextFrame();
// Tests `predicate` once per frame; resumes in the first frame it holds.
detail::WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace kw::engine
