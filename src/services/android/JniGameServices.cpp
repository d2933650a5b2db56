/*
 * Forwards game-services calls to static Java methods and brings the answers back to the main
 * thread. A call that expects an answer stores its callback in waiting_ under a fresh number and
 * passes that number to Java. Java returns it through onResult, and Answer posts the lookup to the
 * main-thread queue. A call that could not be made takes the same route with false, so its
 * callback is still answered.
 */
#include "services/android/JniGameServices.h"

#include <cstdarg>
#include <utility>

#include "engine/platform/Trace.h"
#include "services/MainThreadQueue.h"
#include "services/android/JniAndroidBridge.h"

JniGameServices::JniGameServices(const JniAndroidBridge& bridge) : class_(bridge, kJavaClass) {
    std::lock_guard<std::mutex> lock(currentMutex_);
    current_ = this;
}

JniGameServices::~JniGameServices() {
    std::lock_guard<std::mutex> lock(currentMutex_);
    // A newer instance may have taken over current_ by now; comparing first keeps it registered
    // when an older one is destroyed.
    if (current_ == this) current_ = nullptr;
}

int JniGameServices::Await(std::function<void(bool)> done) {
    int request = nextRequest_++;
    waiting_[request] = std::move(done);
    return request;
}

void JniGameServices::Answer(int request, bool ok) {
    // Only the number and the result are captured, no object pointer. current_ is read when the
    // task runs, so an answer that outlives the instance is dropped.
    MainThreadQueue::Post([request, ok] {
        std::function<void(bool)> done;
        {
            std::lock_guard<std::mutex> lock(currentMutex_);
            if (!current_) return;
            auto it = current_->waiting_.find(request);
            // A number that is no longer waiting is ignored, so a second answer to the same
            // request does nothing.
            if (it == current_->waiting_.end()) return;
            done = std::move(it->second);
            current_->waiting_.erase(it);
        }
        // Runs after the lock is released: currentMutex_ is not recursive, and a callback that
        // destroys or creates a JniGameServices would otherwise block on it.
        if (done) done(ok);
    });
}

void JniGameServices::SetDebugLogEnabled(bool enabled) {
    class_.CallVoid("setDebugLogEnabled", "(Z)V", static_cast<jboolean>(enabled));
}

void JniGameServices::InitializeInstance(const ClientConfiguration&) {
    class_.CallVoid("initialize", "()V");
}

void JniGameServices::Activate() {
    class_.CallVoid("activate", "()V");
}

bool JniGameServices::IsAuthenticated() const {
    JNIEnv* env = class_.bridge().Env();
    jmethodID m = class_.Method(env, "isAuthenticated", "()Z");
    if (!m) return false;
    jboolean r = env->CallStaticBooleanMethod(class_.get(), m);
    // Failed comes first because r means nothing after a Java exception, and the exception must be
    // cleared before further JNI calls.
    return !class_.bridge().Failed(env, "isAuthenticated") && r == JNI_TRUE;
}

void JniGameServices::Authenticate(std::function<void(bool)> done, bool silent) {
    int request = Await(std::move(done));
    if (!class_.CallVoid("authenticate", "(IZ)V", request, static_cast<jboolean>(silent)))
        Answer(request, false);
}

void JniGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                  std::function<void(bool)> done) {
    int request = Await(std::move(done));
    JniLocalString id(class_.bridge().Env(), leaderboardId);
    if (!class_.CallVoid("reportScore", "(JLjava/lang/String;I)V", static_cast<jlong>(score),
                         id.get(), request))
        Answer(request, false);
}

void JniGameServices::SetDefaultLeaderboardForUI(const std::string& leaderboardId) {
    JniLocalString id(class_.bridge().Env(), leaderboardId);
    class_.CallVoid("setDefaultLeaderboard", "(Ljava/lang/String;)V", id.get());
}

void JniGameServices::ShowLeaderboardUI() {
    class_.CallVoid("showLeaderboard", "()V");
}

// The VM finds this function by its name, which spells out the Java package, class and method;
// renaming either side alone breaks the link.
extern "C" JNIEXPORT void JNICALL Java_org_farelane_app_GameServicesBridge_onResult(JNIEnv*, jclass,
                                                                                    jint request,
                                                                                    jboolean ok) {
    JniGameServices::Answer(request, ok == JNI_TRUE);
}
