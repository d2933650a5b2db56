#include "services/standins/SimulatedRewardedVideo.h"

#include <utility>

#include "services/standins/SimulatedAdNetwork.h"

void SimulatedRewardedVideo::LoadAd(const AdRequest&, const std::string&) {
    if (loaded_) return;  // one video waits at a time, as the shared service keeps it
    *load_ = false;
    load_ = std::make_shared<bool>(true);
    network_.AnswerLoad(SimulatedAdNetwork::kVideoLoadSeconds, load_, "rewarded", events, loaded_);
}

void SimulatedRewardedVideo::Show() {
    if (!loaded_) return;
    SimulatedAdNetwork::Showing s;
    s.rewarded = true;
    s.onEnd = [this] {
        // Played to its end: the reward comes before the close, as the real service sends it.
        SimulatedAdNetwork::TraceAd("complete", "rewarded");
        if (auto h = events.rewarded; h) h("coins", 1);
    };
    s.onClosed = [this] {
        SimulatedAdNetwork::TraceAd("close", "rewarded");
        if (auto h = events.closed; h) h();
    };
    if (!network_.BeginShowing(std::move(s))) return;
    loaded_ = false;
    SimulatedAdNetwork::TraceAd("show", "rewarded");
    if (auto h = events.opening; h) h();
    if (auto h = events.started; h) h();
}
