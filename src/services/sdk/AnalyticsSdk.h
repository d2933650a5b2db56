#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// The analytics SDK as the game uses it. The shipped game talks to the phone's analytics
// service; desktop and headless runs install the stand-in that writes JSON lines.
class AnalyticsSdk {
  public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableOther,
    };
    struct Parameter {
        std::string name;
        std::variant<std::string, std::int64_t> value;
    };

    virtual ~AnalyticsSdk() = default;
    // Checks (and repairs) what the SDK needs on a worker thread; done runs on that worker.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetMinimumSessionDuration(std::int64_t milliseconds) = 0;
    virtual void SetSessionTimeoutDuration(std::int64_t milliseconds) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;

    static const char* StatusName(DependencyStatus s);
    // The SDK's predefined user property for how the player signed up.
    static constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

    static AnalyticsSdk* Get() { return current_; }
    // Not owned; null removes it.
    static void Install(AnalyticsSdk* sdk) { current_ = sdk; }

  private:
    static inline AnalyticsSdk* current_ = nullptr;
};
