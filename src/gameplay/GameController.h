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

    // Changes the phase and writes it to the trace.
    void SetState(state s);
    static const char* StateName(state s);

    void Awake() override;
    void Start() override;
};
