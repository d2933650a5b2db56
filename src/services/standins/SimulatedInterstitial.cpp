/*
 * Takes one interstitial through load, show and close, while the network times the load and runs
 * the overlay. Once shown it can't show again, even after another load, because shown_ is not
 * reset.
 */
#include "services/standins/SimulatedInterstitial.h"

#include <utility>

#include "services/standins/SimulatedAdNetwork.h"

SimulatedInterstitial::SimulatedInterstitial(SimulatedAdNetwork& network, std::string adUnitId)
    : network_(network), adUnitId_(std::move(adUnitId)) {}

SimulatedInterstitial::~SimulatedInterstitial() {
    *alive_ = false;
}

void SimulatedInterstitial::LoadAd(const AdRequest&) {
    network_.AnswerLoad(SimulatedAdNetwork::kInterstitialLoadSeconds, alive_, "interstitial",
                        events, loaded_);
}

void SimulatedInterstitial::Show() {
    if (!loaded_ || shown_) return;
    SimulatedAdNetwork::Showing s;
    s.onClosed = [this, alive = alive_] {
        SimulatedAdNetwork::TraceAd("close", "interstitial");
        if (!*alive) return;  // destroyed while it showed
        if (auto h = events.closed; h) h();
    };
    // State changes only when the overlay is up, so an advert refused because another is showing
    // stays loaded for a later try.
    if (!network_.BeginShowing(std::move(s))) return;
    shown_ = true;
    loaded_ = false;
    SimulatedAdNetwork::TraceAd("show", "interstitial");
    if (auto h = events.opening; h) h();
}

void SimulatedInterstitial::Destroy() {
    *alive_ = false;
    events.Clear();
    loaded_ = false;
}
