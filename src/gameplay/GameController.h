#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

// The phase of play and the flags that the car, the stations and the outcome logic share.
// A fresh controller comes with every scene load, in START with every flag false.
class GameController : public Component, public Singleton<GameController> {
  public:
    enum state : std::int32_t { START = 0, PLAY = 1, VICTORY = 2, GAMEOVER = 3 };

    state stateGame = START;
    bool isPickUp = false;
    bool isDestination = false;
    bool isFinished = false;
    bool isFirstPick = false;
    // True from the moment the level's outcome is decided (the finish, the last level, a crash)
    // until a continue gives the car back: while it holds, nothing the car touches changes
    // the result (stations, traffic, the start and finish lines ignore it; horns still sound).
    bool isEnded = false;

    // Changes the phase and writes it to the trace.
    void SetState(state s);
    static const char* StateName(state s);

    void Awake() override;
    void Start() override;
};
