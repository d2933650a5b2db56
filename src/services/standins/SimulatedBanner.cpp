#include "services/standins/SimulatedBanner.h"

#include <utility>

#include "services/standins/SimulatedAdNetwork.h"

SimulatedBanner::SimulatedBanner(SimulatedAdNetwork& network, std::string adUnitId)
    : network_(network), adUnitId_(std::move(adUnitId)) {}

SimulatedBanner::~SimulatedBanner() {
    Destroy();
}

void SimulatedBanner::LoadAd(const AdRequest&) {
    bool fills = network_.fills();
    network_.After(SimulatedAdNetwork::kBannerLoadSeconds, alive_, [this, fills] {
        SimulatedAdNetwork::TraceAd(fills ? "loaded" : "failed", "banner");
        if (!fills) {
            if (auto h = events.failedToLoad; h) h(SimulatedAdNetwork::kNoFill);
            return;
        }
        loaded_ = true;
        if (auto h = events.loaded; h) h();
    });
}

void SimulatedBanner::Show() {
    if (!loaded_ || !*alive_) return;
    network_.SetBannerVisible(true);
    SimulatedAdNetwork::TraceAd("show", "banner");
}

void SimulatedBanner::Hide() {
    if (*alive_) network_.SetBannerVisible(false);
}

void SimulatedBanner::Destroy() {
    if (!*alive_) return;
    network_.SetBannerVisible(false);
    *alive_ = false;
    events.Clear();
}
