#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "toolkit/EasingType.h"
#include "toolkit/ExecutorFunction.h"
#include "toolkit/ExecutorParameterFunction.h"
#include "toolkit/IExecutor.h"
#include "toolkit/InOutType.h"
#include "toolkit/IntSmooth.h"
#include "toolkit/Smooth.h"
#include "toolkit/_F.h"

// A timer attached to any object at run time: counts a length of time down to zero (after an
// optional start delay), runs a callback and drives a Smooth on every counting step, and on
// reaching zero runs its completion callback and then removes itself, restarts or waits.
// Setters chain: Countdown::New(obj, 1)->SetDelay(0.5f)->SetCompleteFunction(...).
class Countdown : public Component {
  public:
    // The step of a timer that ignores real time: one frame at 60 frames per second.
    static constexpr float kOverrideStep = 0.016666668f;

    std::string countdownName;
    std::shared_ptr<Smooth> smooth;
    std::unique_ptr<IExecutor> executeExecutor;
    std::unique_ptr<IExecutor> completeExecutor;
    bool isFixedStep = false;
    float countdown = 0;
    float initialCountdown = 0;
    float delayStart = 0;
    float initialDelayStart = 0;
    bool overrideTimeScale = false;
    bool isActivate = false;
    bool destroyOnComplete = false;
    bool autoRestart = false;
    bool delayingStart = false;

    // Elapsed share of the count, 0 at the start and exactly 1 at the end.
    float percent() const;
    // Time one step counts.
    float stepLength() const;

    // Timers keep their own free list beside the component pool, so the room a timer leaves
    // (or Reserve puts by) waits for the next timer and is not taken by other components.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Room for this many timers at once without the heap (a count-up started in play).
    static void Reserve(int count);

    // Attaches a running timer that removes itself when done.
    static Countdown* New(GameObject* host, float _initialCountdown);

    Countdown* SetCountdownAttributes(float _initialCountdown);
    Countdown* SetSmoothCountdownAttributes(std::shared_ptr<Smooth> _smooth, float _countdown,
                                            bool _isFixedStep);
    // The integer smoother that lives in the timer's own room (which the component pool reuses),
    // made the timer's smoother: a counter started during play touches no heap. It lives as
    // long as the timer; smooth only points at it.
    IntSmooth* UseOwnIntSmooth();
    Countdown* SetCountdownName(std::string _name);
    Countdown* SetActivate(bool _activate);
    Countdown* SetDelay(float _delayStart);
    Countdown* SetDestroyOnComplete(bool _destroyOnComplete);
    Countdown* SetActivateAndDestroyOnComplete(bool _activateAndDestroy);
    // Looping timers stay attached: true also clears destroyOnComplete.
    Countdown* SetAutoRestart(bool _autoRestart);
    Countdown* SetOverrideTimeScale(bool _overrideTimeScale);
    Countdown* SetFixedStep(bool _isFixedStep);
    Countdown* SetEasing(EasingType _easingType);
    Countdown* SetInOut(InOutType _inOutType);
    Countdown* SetExecuteFunction(_F::Void<> _function);
    Countdown* SetCompleteFunction(_F::Void<> _function);
    template <class T>
    Countdown* SetCompleteFunction(std::type_identity_t<_F::Void<T>> _function, T _parameter) {
        completeExecutor = std::make_unique<ExecutorParameterFunction<T>>(std::move(_function),
                                                                          std::move(_parameter));
        return this;
    }

    // Back to the full count, through the delay (even a zero one: the next step still counts).
    virtual Countdown* RestartCountdown();
    Countdown* RestartCountdown(float _time);
    Countdown* Deactivate();
    Countdown* Activate();
    // Ends the count now, as if it had run out.
    Countdown* Complete();
    Countdown* ForceExecuteComplete();
    Countdown* ForceExecuteSmooth();
    // A finished timer that stays attached, waiting for IsReadyAndRestart.
    Countdown* ReadyAtStart();
    // Restarts a timer that has finished and stays attached; false (and no change) otherwise.
    bool IsReadyAndRestart();

    void Update() override;
    void FixedUpdate() override;
    void Fields(FieldReader& r) override;

  protected:
    virtual void DoInternalCountdown();
    // Step output: the execute callback, then the smoother at the current fraction.
    void Execute();

  private:
    IntSmooth ownIntSmooth_;
    void Step();
    void Remove();
    // Runs a held callback; the callback may replace or clear the very executor it runs from.
    static void Run(std::unique_ptr<IExecutor>& slot);
};
