#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "services/sdk/AnalyticsSdk.h"

// The analytics service of desktop and headless runs: every event, with its parameters, is
// appended as one JSON line to analytics.jsonl in the data folder and written as an "analytics"
// trace line. The dependency check opens that file on a worker thread; a folder that cannot be
// written answers UnavailablePermission. Without a data folder (tests) only the trace gets them.
class JsonLinesAnalytics : public Component, public AnalyticsSdk {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { collecting_ = enabled; }
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetMinimumSessionDuration(std::int64_t ms) override { minSessionMs_ = ms; }
    void SetSessionTimeoutDuration(std::int64_t ms) override { sessionTimeoutMs_ = ms; }
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

    void Awake() override;
    void OnDestroy() override;

  private:
    std::thread worker_;
    std::mutex fileMutex_;  // the worker opens the file, the main thread writes it
    std::FILE* file_ = nullptr;
    bool collecting_ = false;
    std::int64_t minSessionMs_ = 0;
    std::int64_t sessionTimeoutMs_ = 0;
};
