// The car on the real scene while a station holds it and after the finish line.
#include <gtest/gtest.h>

#include <memory>

#include "RealContent.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerMove.h"
#include "toolkit/AudioController.h"

namespace {

class GameplayCar : public RealContentTest {
  protected:
    void SetUp() override {
        RealContentTest::SetUp();
        engine.LoadSceneNow("Gameplay");
        Frames(60);  // past the blocking layer
        Input::QueueDown({360, 640});
        Frames(90);  // at cruising speed
        car = PlayerMove::instance.get();
        game = GameController::instance.get();
    }
    bool BrakeLightOn() const { return car->brakeLight->GetComponent<SpriteRenderer>()->visible; }
    float EngineVolume() const {
        return AudioController::instance->sound[AudioController::kEngineIndex].source->volume;
    }

    PlayerMove* car = nullptr;
    GameController* game = nullptr;
};

TEST_F(GameplayCar, DrivingLightsOffAndLoudEngine) {
    EXPECT_FLOAT_EQ(car->realSpeed, PlayerMove::kCruiseSpeed);
    EXPECT_FALSE(BrakeLightOn());
    EXPECT_FLOAT_EQ(EngineVolume(), 0.9f);
}

TEST_F(GameplayCar, AStationHoldsTheCarEvenWhileTheScreenIsHeld) {
    for (bool GameController::*flag : {&GameController::isPickUp, &GameController::isDestination}) {
        car->realSpeed = 0;  // as the station does when it catches the car
        game->*flag = true;
        Vec3 before = car->transform().position();
        float distance = car->distance;
        Frames(30);
        EXPECT_EQ(car->transform().position(), before);
        EXPECT_EQ(car->distance, distance);
        EXPECT_TRUE(BrakeLightOn());
        EXPECT_FLOAT_EQ(EngineVolume(), 0.5f);
        game->*flag = false;
        Frames(3);
        EXPECT_GT(car->distance, distance);  // goes on from speed 0
        EXPECT_LT(car->realSpeed, 1.0f);
    }
}

TEST_F(GameplayCar, AfterTheFinishItCrawlsOnWhileTheCameraStays) {
    game->isFinished = true;
    car->realSpeed = 1;
    Frames(2);
    Vec3 cam = car->cam->transform().position();
    float distance = car->distance;
    int path = car->iPath;
    Frames(60);
    EXPECT_FLOAT_EQ(car->realSpeed, PlayerMove::kCrawlSpeed);
    EXPECT_TRUE(car->iPath != path || car->distance > distance) << "moved on";
    EXPECT_EQ(car->cam->transform().position(), cam);
    EXPECT_TRUE(BrakeLightOn());
}

// A finger on a button during play (the cog, the language button) presses that button only:
// the car stays braked while it is held.
TEST_F(GameplayCar, APressOnAButtonNeverHoldsTheCar) {
    Input::QueueUp({360, 640});
    Frames(120);
    ASSERT_LT(car->realSpeed, 1.0f);
    int pressed = 0;
    for (const char* name : {"ButtonSetting", "ButtonLanguage"}) {
        SCOPED_TRACE(name);
        GameObject* button = engine.ui().FindElement(name);
        if (!button) continue;  // not on screen in play
        ++pressed;
        Input::QueueDown(button->rectTransform()->WorldRect().center());
        Frames(60);
        EXPECT_LT(car->realSpeed, 1.0f);
        EXPECT_TRUE(BrakeLightOn());
        Input::QueueUp(button->rectTransform()->WorldRect().center());
        Frames(40);
    }
    EXPECT_GT(pressed, 0);
    Input::QueueDown({360, 400});  // the play area still drives
    Frames(45);
    EXPECT_FLOAT_EQ(car->realSpeed, PlayerMove::kCruiseSpeed);
}

}  // namespace
