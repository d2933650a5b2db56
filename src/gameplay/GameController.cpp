/*
 * Holds the shared phase of play and reports it to the trace, on each load and at each change made
 * through SetState.
 */
#include "gameplay/GameController.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AppServices.h"

REGISTER_COMPONENT(GameController);

namespace {
void TraceState(GameController::state s) {
    Trace& trace = Engine::Get().trace();
    // The wanted check keeps the JSON from being built when nobody reads the trace.
    if (trace.wanted()) trace.Emit("state", {{"stateGame", GameController::StateName(s)}});
}
}  // namespace

const char* GameController::StateName(state s) {
    switch (s) {
        case START:
            return "START";
        case PLAY:
            return "PLAY";
        case VICTORY:
            return "VICTORY";
        case GAMEOVER:
            return "GAMEOVER";
    }
    // Reached only by a value outside the enum, which then reads as START.
    return "START";
}

void GameController::SetState(state s) {
    // Setting the current phase again writes no second trace line.
    if (s == stateGame) return;
    stateGame = s;
    TraceState(s);
}

void GameController::Awake() {
    RegisterInstance();
    // Every load starts over in START; the trace shows it so a reload reads as a new phase.
    TraceState(stateGame);
}

void GameController::Start() {
    AppServices::SetTargetFrameRate(60);
}
