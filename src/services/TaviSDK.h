#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Placeholder until the services facade lands: no implementation, no video ever ready.
class TaviSDK : public Component {
  public:
    static inline Ref<TaviSDK> instance;
    void ShowFullScreen();
    void ReportScore(const std::string& leaderboardId, std::int64_t score);
    bool IsVideoRewardReady();
    void Awake() override { instance = this; }
};
