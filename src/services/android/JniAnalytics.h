#pragma once
#include <jni.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/android/JniStaticClass.h"
#include "services/sdk/AnalyticsSdk.h"

class JniAndroidBridge;

// The analytics service of the Android build: the app's Java class
// org.farelane.app.AnalyticsBridge wraps the phone's analytics SDK in static methods. Its
// dependency check answers through the native method onDependencies(request, status) on the
// SDK's own thread, where the caller's done runs (the analytics manager hands its work to the
// main thread). Event parameters cross as one JSON object.
class JniAnalytics : public AnalyticsSdk {
  public:
    static constexpr const char* kJavaClass = "org/farelane/app/AnalyticsBridge";

    // Must be made on a thread that can find the app's classes (the main one).
    explicit JniAnalytics(const JniAndroidBridge& bridge);
    ~JniAnalytics() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetMinimumSessionDuration(std::int64_t milliseconds) override;
    void SetSessionTimeoutDuration(std::int64_t milliseconds) override;
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

    // From onDependencies, on any thread; status is the DependencyStatus in its order.
    static void Answer(int request, int status);

  private:
    JniStaticClass class_;
    int nextRequest_ = 1;
    static inline std::mutex mutex_;
    static inline std::map<int, std::function<void(DependencyStatus)>> waiting_;
};
