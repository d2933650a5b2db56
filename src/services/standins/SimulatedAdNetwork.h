#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/sdk/AdNetwork.h"
#include "toolkit/Singleton.h"

class SimulatedRewardedVideo;

// The ad network of desktop and headless runs. Adverts load after a short delay of real time and
// raise their events on the main thread, from this component's Update. A shown advert puts up
// the full-screen "Advertisement" overlay of the services' canvas with a countdown and a close
// button, and holds the game (its time and sound stand still, as when a phone's ad activity
// covers the game). A rewarded video pays only when it has played to its end; closed earlier it
// pays nothing. Headless runs close adverts themselves: an interstitial at the end of its
// countdown, a video at its end (watch) or after a second (skip). A banner is a strip at the
// bottom of the screen.
// With nofill every load fails with the network's "No fill" message.
class SimulatedAdNetwork : public Component,
                           public AdNetwork,
                           public Singleton<SimulatedAdNetwork> {
  public:
    static constexpr float kInterstitialLoadSeconds = 1.0f;
    static constexpr float kVideoLoadSeconds = 1.5f;
    static constexpr float kBannerLoadSeconds = 0.5f;
    // An interstitial can be closed after this long; a video pays after this long.
    static constexpr float kInterstitialSeconds = 5.0f;
    static constexpr float kVideoSeconds = 6.0f;
    // A headless "skip" closes the video this long after it started.
    static constexpr float kSkipSeconds = 1.0f;
    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kOverlay = "Advertisement";
    static constexpr const char* kBanner = "AdBanner";

    // The overlay's parts, by name under the services' canvas.
    static constexpr const char* kCloseButton = "ButtonCloseAd";
    static constexpr const char* kCountdown = "adCountdownText";
    static constexpr const char* kVideoCaption = "adVideoCaption";

    // AdNetwork
    void Initialize(const std::string& appId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    // For the simulated adverts.
    bool fills() const;
    // Runs fire after seconds of real time, unless *alive has gone false by then.
    void After(float seconds, std::shared_ptr<bool> alive, std::function<void()> fire);
    // Answers a load of an advert of this format after seconds: with a fill *loaded goes true
    // and events.loaded runs, without one events.failedToLoad gets the "No fill" message.
    template <class Events>
    void AnswerLoad(float seconds, std::shared_ptr<bool> alive, const char* format, Events& events,
                    bool& loaded) {
        bool fill = fills();
        After(seconds, std::move(alive), [fill, format, &events, &loaded] {
            TraceAd(fill ? "loaded" : "failed", format);
            loaded = fill;
            // Copied first: a handler may replace the handlers it belongs to.
            if (fill) {
                if (auto h = events.loaded) h();
            } else if (auto h = events.failedToLoad) {
                h(kNoFill);
            }
        });
    }
    struct Showing {
        bool rewarded = false;
        std::function<void()> onEnd;     // a video played to its end
        std::function<void()> onClosed;  // the overlay went
    };
    // Puts up the overlay; false while another advert is up.
    bool BeginShowing(Showing showing);
    bool showing() const { return showing_.active; }
    // The close button: ends the showing (a video closed before its end pays nothing).
    void CloseShowing();
    // The back key: closes the advert when its close button is up.
    void BackPressed();
    void SetBannerVisible(bool visible);

    // Writes an "ad" trace line.
    static void TraceAd(const char* op, const char* format);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Timed {
        float at;
        std::shared_ptr<bool> alive;
        std::function<void()> fire;
    };
    struct Current {
        bool active = false;
        Showing what;
        float start = 0;
        bool ended = false;
        bool wasPaused = false;
    };
    void ShowOverlay(bool on);
    void UpdateOverlay(float now);

    std::vector<Timed> timed_;
    std::unique_ptr<SimulatedRewardedVideo> video_;
    Current showing_;
    int lastCountdown_ = -1;
    bool initialized_ = false;
};
