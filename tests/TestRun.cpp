/*
 * Sets up an engine for one test on an in-memory store and a virtual clock, and puts the
 * process-wide services back when the test ends. The constructor attaches store, device settings,
 * sound and bridge first, then makes the engine and gives its scene the flags and languages. Much
 * of this state is global, so two runs must not overlap: the end of one would detach the other's
 * store. The setters change the same state in mid-test.
 */
#include "TestRun.h"

#include "engine/core/Random.h"
#include "engine/languages/Localization.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "services/Vibration.h"
#include "services/sdk/AdNetwork.h"
#include "services/sdk/GameServicesSdk.h"
#include "services/sdk/SocialPlatform.h"

TestRun::TestRun() : TestRun(Options{}) {}

TestRun::TestRun(Options o) : bridge_(o.hasVibrator) {
    Debug::SetEcho(o.echo);
    if (o.seed) Random::Seed(*o.seed);
    if (o.content) content_.Load(o.content);

    store_.OpenInMemory();
    PlayerPrefs::Attach(&store_);

    AppServices::SetHeadless(o.headless);
    AppServices::SetDeviceLanguageOverride(o.deviceLanguage);
    SetSound(std::move(o.sound));
    SetBridge(nullptr);

    engine_ = std::make_unique<Engine>();
    engine_->SetVirtualClock(true);
    if (o.content) engine_->SetContent(&content_);
    // The flags and the languages belong to the engine's scene, so they can only be set once the
    // engine exists.
    ServiceFlags::Of(engine_->scene()) = {o.ads, o.watchRewards, o.dataDir};
    if (o.languages) LoadLanguages(content_);
}

TestRun::~TestRun() {
    engine_.reset();  // the scene's last hooks, with everything below still standing
    InstallAdNetwork(nullptr);
    InstallGameServices(nullptr, nullptr);
    Vibration::Reset();
    AndroidBridge::Set(nullptr);
    AudioBackend::Set(nullptr);
    AppServices::SetDeviceLanguageOverride("");
    AppServices::SetHeadless(false);
    PlayerPrefs::Attach(nullptr);
    store_.Close();
    Debug::SetEcho(true);
}

void TestRun::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
}

void TestRun::LoadLanguages(const ContentDb& db) {
    Localization::Of(engine_->scene()).Load(db);
}

void TestRun::SetHeadless(bool headless) {
    AppServices::SetHeadless(headless);
}

void TestRun::SetDeviceLanguage(const std::string& language) {
    AppServices::SetDeviceLanguageOverride(language);
}

void TestRun::SetAds(ServiceFlags::Ads ads) {
    ServiceFlags::Of(engine_->scene()).ads = ads;
}

void TestRun::SetWatchRewards(bool watch) {
    ServiceFlags::Of(engine_->scene()).watchRewards = watch;
}

void TestRun::SetDataDir(const std::string& dir) {
    ServiceFlags::Of(engine_->scene()).dataDir = dir;
}

void TestRun::SetSound(std::unique_ptr<AudioBackend> sound) {
    if (!sound) {
        auto recorder = std::make_unique<RecordingAudioBackend>();
        // The plain pointer is taken before ownership moves on to AudioBackend. It is null when
        // the test brings its own sound.
        recorder_ = recorder.get();
        sound = std::move(recorder);
    } else {
        recorder_ = nullptr;
    }
    AudioBackend::Set(std::move(sound));
}

void TestRun::InstallAdNetwork(AdNetwork* network) {
    AdNetwork::Install(network);
}

void TestRun::InstallGameServices(GameServicesSdk* sdk, SocialPlatform* social) {
    GameServicesSdk::Install(sdk);
    SocialPlatform::Install(social);
}

void TestRun::SetBridge(AndroidBridge* bridge) {
    // Null means the run's own bridge, not none; only the destructor takes the bridge away.
    AndroidBridge::Set(bridge ? bridge : &bridge_);
    Vibration::Reset();  // its handles came from the bridge before
}
