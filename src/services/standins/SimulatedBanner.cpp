/*
 * Passes banner calls on to the network, which times the load and draws the strip; once Destroy
 * has turned alive_ false, Show, Hide and a pending load answer do nothing.
 */
#include "services/standins/SimulatedBanner.h"

#include <utility>

#include "services/standins/SimulatedAdNetwork.h"

SimulatedBanner::SimulatedBanner(SimulatedAdNetwork& network, std::string adUnitId)
    : network_(network), adUnitId_(std::move(adUnitId)) {}

SimulatedBanner::~SimulatedBanner() {
    Destroy();
}

void SimulatedBanner::LoadAd(const AdRequest&) {
    network_.AnswerLoad(SimulatedAdNetwork::kBannerLoadSeconds, alive_, "banner", events, loaded_);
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
    // Repeated calls, such as the destructor's, stop here and can't hide the strip under a newer
    // banner.
    if (!*alive_) return;
    network_.SetBannerVisible(false);
    *alive_ = false;
    events.Clear();
}
