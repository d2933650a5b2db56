/*
 * Simulates an ad network inside the game: it hands out simulated adverts and runs the overlay and
 * countdown of a full-screen one. BeginShowing pauses the game and opens the overlay, Update
 * counts down and reports the end, and CloseShowing restores the game and calls onClosed. showing_
 * holds the one advert that can be up at a time. Update also fires the delayed events queued by
 * After.
 */
#include "services/standins/SimulatedAdNetwork.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AppServices.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "services/ServiceFlags.h"
#include "services/ServiceUi.h"
#include "services/standins/SimulatedBanner.h"
#include "services/standins/SimulatedInterstitial.h"
#include "services/standins/SimulatedRewardedVideo.h"
#include "services/standins/TakeDue.h"

REGISTER_COMPONENT(SimulatedAdNetwork);

void SimulatedAdNetwork::Awake() {
    if (!RegisterFirst()) return;
    // Made before Install because RewardBasedVideo dereferences video_ without a check, and
    // callers can reach it once the network is installed.
    video_ = std::make_unique<SimulatedRewardedVideo>(*this);
    AdNetwork::Install(this);
    // The handler looks up instance at the moment of the click instead of capturing this, and does
    // nothing if it is null.
    ServiceUi::OnClick(gameObject(), kCloseButton, [] {
        if (instance) instance->CloseShowing();
    });
}

void SimulatedAdNetwork::OnDestroy() {
    if (AdNetwork::Get() == this) AdNetwork::Install(nullptr);
    if (showing_.active) ShowOverlay(false);
}

void SimulatedAdNetwork::Initialize(const std::string& appId) {
    initialized_ = true;
    Debug::Log("SimulatedAdNetwork: initialized for " + appId);
}

std::unique_ptr<InterstitialAd> SimulatedAdNetwork::CreateInterstitial(const std::string& id) {
    return std::make_unique<SimulatedInterstitial>(*this, id);
}

std::unique_ptr<BannerView> SimulatedAdNetwork::CreateBanner(const std::string& id) {
    return std::make_unique<SimulatedBanner>(*this, id);
}

RewardBasedVideoAd& SimulatedAdNetwork::RewardBasedVideo() {
    return *video_;
}

bool SimulatedAdNetwork::fills() const {
    return ServiceFlags::Of(gameObject()->scene()).ads == ServiceFlags::Ads::Fill;
}

// alive must not be null: Update reads it when the delay is over and skips fire if it has become
// false, which is how an event is cancelled. The delay runs on the same clock as the countdown, so
// it goes on while the game is paused.
void SimulatedAdNetwork::After(float seconds, std::shared_ptr<bool> alive,
                               std::function<void()> fire) {
    timed_.push_back({Time::realtimeSinceStartup() + seconds, std::move(alive), std::move(fire)});
}

void SimulatedAdNetwork::TraceAd(const char* op, const char* format) {
    Trace* t = Trace::Current();
    if (t && t->wanted()) t->Emit("ad", {{"op", op}, {"format", format}});
}

bool SimulatedAdNetwork::BeginShowing(Showing what) {
    if (showing_.active) {
        Debug::Log("SimulatedAdNetwork: an advert is already showing");
        return false;
    }
    showing_ = Current{};
    showing_.active = true;
    showing_.what = std::move(what);
    showing_.start = Time::realtimeSinceStartup();
    // The advert covers the game: game time and sound stand still until it closes.
    if (Engine* e = Engine::Current()) {
        // Remembered so that a game that was already paused is still paused after the advert.
        showing_.wasPaused = e->paused();
        e->SetPaused(true);
    }
    AudioBackend::Get().PauseAll();
    // Real counts are 0 or more, so -1 makes the UpdateOverlay call below write the label even if
    // the number equals the last one shown.
    lastCountdown_ = -1;
    ShowOverlay(true);
    UpdateOverlay(showing_.start);
    return true;
}

void SimulatedAdNetwork::CloseShowing() {
    if (!showing_.active) return;
    // The state is moved out and reset before onClosed runs, so the callback can start another
    // advert; BeginShowing would refuse it while this one counted as active.
    Current done = std::move(showing_);
    showing_ = Current{};
    ShowOverlay(false);
    if (Engine* e = Engine::Current()) e->SetPaused(done.wasPaused);
    // If the game was paused before the advert, its sound stays paused too.
    if (!done.wasPaused) AudioBackend::Get().ResumeAll();
    if (done.what.onClosed) done.what.onClosed();
}

void SimulatedAdNetwork::BackPressed() {
    GameObject* close = ServiceUi::Find(gameObject(), kCloseButton);
    // Works only while the close button is visible, so the back key cannot end an interstitial
    // during its countdown.
    if (showing_.active && close && close->activeSelf()) CloseShowing();
}

void SimulatedAdNetwork::ShowOverlay(bool on) {
    GameObject* overlay = ServiceUi::Find(gameObject(), kOverlay);
    if (!overlay) return;
    // At once, not animated: an advert is up or it is not.
    overlay->SetActive(on);
    if (Trace* t = Trace::Current(); t && t->wanted())
        t->Emit("screen", {{"op", on ? "show" : "hide"}, {"name", kOverlay}});
    if (!on) return;
    if (GameObject* caption = ServiceUi::Find(overlay, kVideoCaption))
        caption->SetActive(showing_.what.rewarded);
}

void SimulatedAdNetwork::UpdateOverlay(float now) {
    float left =
        (showing_.what.rewarded ? kVideoSeconds : kInterstitialSeconds) - (now - showing_.start);
    // Rounded up, so the label reaches blank only when the time is over: 2.3 seconds left show 3,
    // 0.4 show 1, and 0 or less gives 0.
    int count = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    GameObject* overlay = ServiceUi::Find(gameObject(), kOverlay);
    // Runs every frame, but the text is touched only when the whole number changes.
    if (count != lastCountdown_) {
        lastCountdown_ = count;
        if (Text* t = ServiceUi::FindText(overlay, kCountdown))
            t->SetText(count > 0 ? std::to_string(count) : "");
    }
    // An interstitial can be closed once its countdown is over; a video at any time (closed
    // early, it pays nothing).
    if (GameObject* close = ServiceUi::Find(overlay, kCloseButton))
        close->SetActive(showing_.what.rewarded || count == 0);
}

void SimulatedAdNetwork::Update() {
    float now = Time::realtimeSinceStartup();
    // Comes before the check for a showing advert, because queued events such as a finished load
    // are due whether or not one is up.
    if (!timed_.empty())
        for (Timed& t : TakeDue(timed_, now))
            if (*t.alive) t.fire();
    if (!showing_.active) return;
    // The window regaining focus resumes the game; under an advert it stays held.
    if (Engine* e = Engine::Current(); e && !e->paused()) {
        e->SetPaused(true);
        AudioBackend::Get().PauseAll();
    }
    UpdateOverlay(now);
    float length = showing_.what.rewarded ? kVideoSeconds : kInterstitialSeconds;
    if (!showing_.ended && now - showing_.start >= length) {
        // Set before the call and kept until the advert closes, so onEnd runs once although Update
        // comes back here every frame.
        showing_.ended = true;
        if (showing_.what.onEnd) showing_.what.onEnd();
    }
    // With a screen, the player closes the advert; a headless run has nobody to press the button,
    // so the code below does it.
    if (!AppServices::headless()) return;
    bool skip = showing_.what.rewarded && !ServiceFlags::Of(gameObject()->scene()).watchRewards;
    // Comes after the onEnd step, so an advert that reaches its full length reports its end before
    // onClosed. Without watchRewards, a rewarded video is closed after kSkipSeconds, whether or
    // not it has ended.
    if (showing_.ended || (skip && now - showing_.start >= kSkipSeconds)) CloseShowing();
}

void SimulatedAdNetwork::SetBannerVisible(bool visible) {
    GameObject* banner = ServiceUi::Find(gameObject(), kBanner);
    // A call that changes nothing stops here, so the trace holds only real changes of the banner.
    if (!banner || banner->activeSelf() == visible) return;
    banner->SetActive(visible);
    if (Trace* t = Trace::Current(); t && t->wanted())
        t->Emit("screen", {{"op", visible ? "show" : "hide"}, {"name", kBanner}});
}
