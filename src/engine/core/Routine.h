#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

// A waiting routine: a C++20 coroutine that waits in game time.
//   Routine waitForStop() { ...; co_await Wait(1.8f); ...; co_await NextFrame(); ... }
// Started with Component::StartCoroutine, which runs it up to its first wait at once.
using RoutineId = std::uint64_t;

class Routine {
  public:
    struct promise_type {
        double wakeAt = 0;       // game time at which a Wait is over
        bool waitFrame = false;  // a NextFrame wait: resume on the next pass
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        // Frames come from the SmallBlockPool: starting a routine in a fixed step (a trigger's
        // reaction) allocates nothing once the game has run a while.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

  private:
    Handle h_{};
};

// Game time now, as the frame loop sees it (seconds since start, double to keep waits exact).
double RoutineClockNow();

// Wait seconds of game time: resumes on the first frame at or after that time.
struct Wait {
    float seconds;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitFrame = false;
        h.promise().wakeAt = RoutineClockNow() + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

// Wait until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitFrame = true; }
    void await_resume() const noexcept {}
};
