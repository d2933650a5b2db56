/*
 * Forwards analytics calls to static Java methods and matches the answers of dependency checks to
 * their callers. A check stores its callback under a fresh number, Java sends that number back
 * through onDependencies, and Answer runs the callback. The waiting callbacks are static and
 * guarded by mutex_, as an answer may come on another thread.
 */
#include "services/android/JniAnalytics.h"

#include <cstdarg>
#include <nlohmann/json.hpp>
#include <utility>

#include "services/android/JniAndroidBridge.h"

JniAnalytics::JniAnalytics(const JniAndroidBridge& bridge) : class_(bridge, kJavaClass) {}

JniAnalytics::~JniAnalytics() {
    // A check still running answers no one.
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
}

void JniAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    int request;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        request = nextRequest_++;
        // Stored before Java is called, since the answer may arrive before that call returns.
        waiting_[request] = std::move(done);
    }
    // If the call failed, the caller is answered at once, on its own thread.
    if (!class_.CallVoid("checkDependencies", "(I)V", request))
        Answer(request, static_cast<int>(DependencyStatus::UnavailableMissing));
}

void JniAnalytics::Answer(int request, int status) {
    std::function<void(DependencyStatus)> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = waiting_.find(request);
        if (it == waiting_.end()) return;
        // Taken out under the lock but run after it is released, so done may start another check
        // without deadlock. A second answer to the same request finds no entry.
        done = std::move(it->second);
        waiting_.erase(it);
    }
    // A number outside the enum's range is reported as UnavailableOther.
    bool known = status >= 0 && status <= static_cast<int>(DependencyStatus::UnavailableOther);
    if (done)
        done(known ? static_cast<DependencyStatus>(status) : DependencyStatus::UnavailableOther);
}

void JniAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    class_.CallVoid("setCollectionEnabled", "(Z)V", static_cast<jboolean>(enabled));
}

void JniAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    JNIEnv* env = class_.bridge().Env();
    JniLocalString n(env, name), v(env, value);
    class_.CallVoid("setUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V", n.get(), v.get());
}

void JniAnalytics::SetMinimumSessionDuration(std::int64_t ms) {
    class_.CallVoid("setMinimumSessionDuration", "(J)V", static_cast<jlong>(ms));
}

void JniAnalytics::SetSessionTimeoutDuration(std::int64_t ms) {
    class_.CallVoid("setSessionTimeoutDuration", "(J)V", static_cast<jlong>(ms));
}

void JniAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Each value keeps its own JSON type; if a name is repeated, the last value wins.
    for (const Parameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    JNIEnv* env = class_.bridge().Env();
    JniLocalString n(env, name), j(env, params.dump());
    class_.CallVoid("logEvent", "(Ljava/lang/String;Ljava/lang/String;)V", n.get(), j.get());
}

extern "C" JNIEXPORT void JNICALL
Java_org_farelane_app_AnalyticsBridge_onDependencies(JNIEnv*, jclass, jint request, jint status) {
    JniAnalytics::Answer(request, status);
}
