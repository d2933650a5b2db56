#include "services/TaviSDK.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Trace.h"

REGISTER_COMPONENT(TaviSDK);

void TaviSDK::ShowFullScreen() {
    Debug::Log("TaviSDK: ShowFullScreen");
}
void TaviSDK::ReportScore(const std::string&, std::int64_t) {
    Debug::Log("TaviSDK: ReportScore");
}
bool TaviSDK::IsVideoRewardReady() {
    Debug::Log("TaviSDK: IsVideoRewardReady");
    return false;
}
