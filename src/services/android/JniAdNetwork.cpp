/*
 * Turns advert calls into static Java calls and brings the advert events back to the game's
 * handlers. On the way out, an interstitial or banner passes the integer handle that Java gave it
 * at creation. On the way in, onAdEvent copies the strings and Report queues the event for the
 * main thread, where Deliver finds the receiver by handle. An advert is in live_ from its
 * construction until Destroy, so an event queued before Destroy but run after it finds nobody. The
 * adverts keep a reference to the network and call it from their destructors, so the network must
 * outlive them.
 */
#include "services/android/JniAdNetwork.h"

#include <cstdarg>
#include <utility>

#include "engine/platform/Trace.h"
#include "services/MainThreadQueue.h"
#include "services/android/JniAndroidBridge.h"

namespace {

// An interstitial or a banner: a handle on the Java side's advert object.
class JniAd {
  public:
    JniAd(JniAdNetwork& net, int handle) : net_(net), handle_(handle) {}
    int handle() const { return handle_; }

  protected:
    JniAdNetwork& net_;
    int handle_;
};

class JniInterstitial : public InterstitialAd, JniAd {
  public:
    JniInterstitial(JniAdNetwork& net, int handle) : JniAd(net, handle) {
        // Registers the address of events, not a copy, so handlers assigned after creation are
        // still seen. The advert must therefore stay at one address while registered.
        net_.Register(handle_, &events);
    }
    ~JniInterstitial() override { Destroy(); }
    void LoadAd(const AdRequest& r) override {
        // The temporary from String lives until the end of the full expression, so its Java
        // reference stays valid for the whole call.
        net_.CallVoid("loadInterstitial", "(ILjava/lang/String;Z)V", handle_,
                      net_.String(r.testDevice).get(), static_cast<jboolean>(r.personalised));
    }
    bool IsLoaded() const override {
        return net_.CallBool("isInterstitialLoaded", "(I)Z", handle_);
    }
    void Show() override { net_.CallVoid("showInterstitial", "(I)V", handle_); }
    void Destroy() override {
        // Destroy may be called by the owner and then again by the destructor; the flag lets Java
        // hear of it once.
        if (destroyed_) return;
        destroyed_ = true;
        // Unregistered first, so the map holds no pointer to events by the time the members are
        // freed.
        net_.Unregister(handle_);
        net_.CallVoid("destroyInterstitial", "(I)V", handle_);
    }

  private:
    bool destroyed_ = false;
};

class JniBanner : public BannerView, JniAd {
  public:
    JniBanner(JniAdNetwork& net, int handle) : JniAd(net, handle) {
        net_.Register(handle_, &events);
    }
    ~JniBanner() override { Destroy(); }
    void LoadAd(const AdRequest& r) override {
        net_.CallVoid("loadBanner", "(ILjava/lang/String;Z)V", handle_,
                      net_.String(r.testDevice).get(), static_cast<jboolean>(r.personalised));
    }
    void Show() override { net_.CallVoid("showBanner", "(I)V", handle_); }
    void Hide() override { net_.CallVoid("hideBanner", "(I)V", handle_); }
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        // As with the interstitial, the entry goes before the Java object does, and a second
        // Destroy does not get this far.
        net_.Unregister(handle_);
        net_.CallVoid("destroyBanner", "(I)V", handle_);
    }

  private:
    bool destroyed_ = false;
};

// The shared video has no Java handle and no entry in live_: its events arrive under kVideoHandle,
// and Deliver reads them from video_ directly.
class JniRewardedVideo : public RewardBasedVideoAd {
  public:
    explicit JniRewardedVideo(JniAdNetwork& net) : net_(net) {}
    void LoadAd(const AdRequest& r, const std::string& unit) override {
        net_.CallVoid("loadRewardedVideo", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                      net_.String(unit).get(), net_.String(r.testDevice).get(),
                      static_cast<jboolean>(r.personalised));
    }
    bool IsLoaded() const override { return net_.CallBool("isRewardedVideoLoaded", "()Z"); }
    void Show() override { net_.CallVoid("showRewardedVideo", "()V"); }

  private:
    JniAdNetwork& net_;
};

// Copies the text because a jstring from a native call is valid only during that call, while the
// event is handled later. A null string, or one whose characters cannot be had, becomes empty.
std::string Utf8(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

}  // namespace

JniAdNetwork::JniAdNetwork(const JniAndroidBridge& bridge) : class_(bridge, kJavaClass) {
    // The video object is made before current_ is set, so a delivery that finds this network also
    // finds video_ filled.
    video_ = std::make_unique<JniRewardedVideo>(*this);
    std::lock_guard<std::mutex> lock(currentMutex_);
    current_ = this;
}

JniAdNetwork::~JniAdNetwork() {
    std::lock_guard<std::mutex> lock(currentMutex_);
    // Clears the pointer only if it is still this network's: when a second network was made before
    // the first is destroyed, events keep going to the second. The lock also makes this wait for a
    // delivery running on another thread.
    if (current_ == this) current_ = nullptr;
}

JniLocalString JniAdNetwork::String(const std::string& s) const {
    return JniLocalString(class_.bridge().Env(), s);
}

// The signature tells Java how to read the variable arguments, and the compiler cannot check them
// against it: "(I)V" needs exactly one int, "(ILjava/lang/String;Z)V" an int, a jstring and a
// jboolean, in that order.
bool JniAdNetwork::CallVoid(const char* method, const char* signature, ...) const {
    JNIEnv* env = class_.bridge().Env();
    jmethodID m = class_.Method(env, method, signature);
    if (!m) return false;
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(class_.get(), m, args);
    va_end(args);
    // Checked straight after the call, because a pending Java exception must be cleared before
    // further ordinary JNI calls.
    return !class_.bridge().Failed(env, method);
}

// A failed call also gives false, so for the IsLoaded methods "could not ask" reads as "not
// loaded".
bool JniAdNetwork::CallBool(const char* method, const char* signature, ...) const {
    JNIEnv* env = class_.bridge().Env();
    jmethodID m = class_.Method(env, method, signature);
    if (!m) return false;
    va_list args;
    va_start(args, signature);
    jboolean r = env->CallStaticBooleanMethodV(class_.get(), m, args);
    va_end(args);
    return !class_.bridge().Failed(env, method) && r == JNI_TRUE;
}

int JniAdNetwork::CallInt(const char* method, const char* signature, ...) const {
    JNIEnv* env = class_.bridge().Env();
    jmethodID m = class_.Method(env, method, signature);
    // -1 lies below kVideoHandle, so a failed creation can be confused neither with the shared
    // video nor with a registered advert.
    if (!m) return -1;
    va_list args;
    va_start(args, signature);
    jint r = env->CallStaticIntMethodV(class_.get(), m, args);
    va_end(args);
    return class_.bridge().Failed(env, method) ? -1 : static_cast<int>(r);
}

void JniAdNetwork::Initialize(const std::string& appId) {
    CallVoid("initialize", "(Ljava/lang/String;)V", String(appId).get());
}

std::unique_ptr<InterstitialAd> JniAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    int handle = CallInt("createInterstitial", "(Ljava/lang/String;)I", String(adUnitId).get());
    // The result is not null even when creation failed: the advert then carries handle -1,
    // Register skips it, and none of its handlers is called.
    return std::make_unique<JniInterstitial>(*this, handle);
}

std::unique_ptr<BannerView> JniAdNetwork::CreateBanner(const std::string& adUnitId) {
    int handle = CallInt("createBanner", "(Ljava/lang/String;)I", String(adUnitId).get());
    return std::make_unique<JniBanner>(*this, handle);
}

RewardBasedVideoAd& JniAdNetwork::RewardBasedVideo() {
    return *video_;
}

void JniAdNetwork::Register(int handle, AdEvents* events) {
    // Keeps 0, the video's handle, and -1, a failed creation, out of the map; without the test two
    // failed adverts would share one entry.
    if (handle > kVideoHandle) live_[handle] = events;
}

void JniAdNetwork::Unregister(int handle) {
    if (handle > kVideoHandle) live_.erase(handle);
}

// May run on any thread, so it touches no advert and only queues copies of its arguments.
void JniAdNetwork::Report(int handle, int event, std::string message, std::string type,
                          double amount) {
    MainThreadQueue::Post([=] {
        // current_ is read when the task runs, not when it is posted, so an event outliving its
        // network is dropped. The lock is held while handlers run and is not recursive: a handler
        // may create or destroy adverts, which do not take it, but must not create or destroy a
        // network.
        std::lock_guard<std::mutex> lock(currentMutex_);
        if (current_) current_->Deliver(handle, event, message, type, amount);
    });
}

namespace {
// The events every kind of advert has; false for the others.
template <class Events>
bool DeliverCommon(const Events& e, int event, const std::string& message) {
    // True means the event was recognised, even when no handler is set for it, so the caller stops
    // there.
    switch (event) {
        case JniAdNetwork::kLoaded:
            if (e.loaded) e.loaded();
            return true;
        case JniAdNetwork::kFailedToLoad:
            if (e.failedToLoad) e.failedToLoad(message);
            return true;
        case JniAdNetwork::kOpening:
            if (e.opening) e.opening();
            return true;
        case JniAdNetwork::kClosed:
            if (e.closed) e.closed();
            return true;
        default:
            return false;
    }
}
}  // namespace

void JniAdNetwork::Deliver(int handle, int event, const std::string& message,
                           const std::string& type, double amount) {
    if (handle == kVideoHandle) {
        // Copied first: a handler may replace the handlers it belongs to.
        RewardBasedVideoAd::Events e = video_->events;
        // With kRewarded, for example, DeliverCommon returns false and the tests below pass type
        // and amount to rewarded.
        if (DeliverCommon(e, event, message)) return;
        if (event == kStarted && e.started) e.started();
        if (event == kRewarded && e.rewarded) e.rewarded(type, amount);
        if (event == kLeaving && e.leftApplication) e.leftApplication();
        return;
    }
    auto it = live_.find(handle);
    if (it == live_.end() || !it->second) return;  // destroyed meanwhile
    // Copied because a handler may destroy its own advert, which frees the original events and
    // erases the map entry.
    AdEvents e = *it->second;
    if (DeliverCommon(e, event, message)) return;
    if (event == kLeaving && e.leavingApplication) e.leavingApplication();
}

// Java finds this function by its exported name, which spells package, class and method, so
// renaming either side breaks the link. The strings are converted here because env and the
// references belong to this thread and this call.
extern "C" JNIEXPORT void JNICALL Java_org_farelane_app_AdsBridge_onAdEvent(JNIEnv* env, jclass,
                                                                            jint handle, jint event,
                                                                            jstring message,
                                                                            jstring rewardType,
                                                                            jdouble amount) {
    JniAdNetwork::Report(handle, event, Utf8(env, message), Utf8(env, rewardType), amount);
}
