// How a level ends, on the real scene: crashes into stream and path cars, the finish line with
// its count-up, the end-game fireworks, and the continue after a watched video.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/CountDownTime.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/ObstacleMove.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMove.h"
#include "menus/UIController.h"
#include "toolkit/AudioController.h"

namespace {

using nlohmann::json;

// Plays out the endings of a level on the Gameplay scene by putting tagged objects on the player's
// car and running frames until physics reports the contact. Load writes the saved settings, loads
// the scene and starts the run with a touch; it must come before Obstacle, which needs the car's
// position. Listen turns the engine's trace lines into timed Event records, which At and Count
// search, and the tests set these beside the game state and the texts on screen. Events pile up
// over several loads, so a test that loads in a loop clears them first.
struct Event {
    double t;
    std::string kind, what;
};

class PlayerOutcome : public RealContentTest {
  protected:
    // A stored Vibrate of 0 means vibration is on and 1 means it is off, as the crash tests show.
    void Load(int level, int vibrate = 0) {
        store.SetInt("IsGameStartedFirstTime", 1);
        store.SetInt("Level", level);
        store.SetInt("Vibrate", vibrate);
        store.SetInt("Money", 500);
        // The listener stays on the engine across loads. Adding it again on a second Load would
        // record each event twice and upset every Count.
        if (!listening_) Listen();
        outcome = "running";
        engine.LoadSceneNow("Gameplay");
        Frames(60);  // past the blocking layer
        // The finger goes down and is not lifted here, so a test that needs a new tap has to queue
        // the release first.
        Input::QueueDown({360, 640});
        Frames(30);
        // Read again on each Load, because a test may load the scene more than once.
        car = PlayerController::instance.get();
        ASSERT_NE(car, nullptr);
    }
    void Listen() {
        listening_ = true;
        engine.trace().AddListener([this](const std::string& kind, const json& l) {
            // Each kind keeps its name in another field. A line that fills in nothing, such as a
            // sound line whose op is not play, leaves this empty and is dropped below.
            std::string what;
            if (kind == "sound" && l.value("op", "") == "play") what = l.value("name", "");
            if (kind == "screen" && l.value("op", "") == "show") what = l.value("name", "");
            if (kind == "log") what = l.value("text", "");
            if (kind == "vibrate") what = std::to_string(l.value("ms", 0));
            if (kind == "tap") what = l.value("target", "");
            if (kind == "outcome") {
                outcome = l.value("result", "");
                outcomeLevel = l.value("level", -1);
                what = outcome;
            }
            if (!what.empty()) events.push_back({Time::timeAsDouble(), kind, what});
        });
    }
    // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, since the cast alone
    // would cut 53.999 down to 53.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // First time of an event after `after`, or -1.
    double At(const std::string& kind, const std::string& what, double after = 0) const {
        // Events are stored as they arrive, so the first match is the earliest. The bound is
        // inclusive: an event stamped exactly `after` counts.
        for (const auto& e : events)
            if (e.kind == kind && e.what == what && e.t >= after) return e.t;
        // Times are not negative here, so tests check for >= 0 to say it happened and for -1 to
        // say it did not.
        return -1;
    }
    int Count(const std::string& kind, const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind && e.what == what;
        return n;
    }
    // A traffic car on the car's spot: it touches the car in the next physics step.
    // A trigger area there with trigger set (the finish line).
    GameObject* Obstacle(const std::string& tag, GameObject* parent = nullptr,
                         bool trigger = false) {
        GameObject* o =
            engine.scene().CreateObject(tag + "Car", parent ? &parent->transform() : nullptr);
        o->tag = tag;
        // Sets the world position, so an obstacle under a parent still lands on the car.
        o->transform().SetPosition(car->transform().position());
        o->AddComponent<SpriteRenderer>()->sprite = "traffic_1";
        auto* box = o->AddComponent<BoxCollider2D>();
        box->size = {1, 1};
        box->isTrigger = trigger;
        // AddComponent has already enabled the box with its default fields. Switching it off and
        // on makes physics take it up again with the size and trigger flag set above.
        box->SetEnabled(false);
        box->SetEnabled(true);
        return o;
    }
    // An empty reference gives a text that matches no expected value, so the check fails with a
    // message instead of a crash.
    std::string TextOf(const Ref<Text>& t) const { return t ? t->text() : "<none>"; }
    double now() const { return Time::timeAsDouble(); }

    PlayerController* car = nullptr;
    std::vector<Event> events;
    // The last "outcome" line: its result and level.
    std::string outcome;
    int outcomeLevel = -1;
    bool listening_ = false;
};

TEST_F(PlayerOutcome, CrashIntoAStreamCarEndsTheRunWithTheGameOverScreen) {
    Load(1);
    // Money earned in this level, apart from the 500 saved by Load; the two show up below as "$37"
    // and "500".
    GameData::instance->SumMoneyLevel(37);
    GameObject* hit = Obstacle("Obstacle");
    // Taken before the contact, so that the searches below skip whatever was traced during
    // loading.
    double t0 = now();
    Frames(2);
    double crash = At("sound", "carcrash", t0);
    ASSERT_GE(crash, 0);
    EXPECT_EQ(GameController::instance->stateGame, GameController::GAMEOVER);
    EXPECT_FALSE(PlayerMove::instance->enabled());
    // A disabled collider reports no contacts, so the wreck cannot crash a second time.
    EXPECT_FALSE(car->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_GE(At("vibrate", "40", t0), 0);
    double ad = At("log", "TaviSDK: ShowFullScreen", t0);
    double score = At("log", "TaviSDK: ReportScore", t0);
    ASSERT_GE(ad, 0);
    // Also fails when no score was reported: -1 is below any ad time that passed the check above.
    EXPECT_GE(score, ad);

    Seconds(1.2);
    // The delay can only end on a frame, hence a tolerance of one frame of 1/60 s.
    EXPECT_NEAR(At("screen", "GameOver", t0) - crash, 0.15, 1.0 / 60 + 1e-6);
    EXPECT_EQ(At("screen", "GameOver_Video", t0), -1);  // no video is ever ready yet
    EXPECT_EQ(outcome, "gameover");
    EXPECT_EQ(outcomeLevel, 1);
    EXPECT_EQ(Count("outcome", "gameover"), 1) << "one ending, one outcome line";
    // The hit car is made invisible but not destroyed, which is why a plain pointer to it is still
    // good here.
    EXPECT_FLOAT_EQ(hit->GetComponent<SpriteRenderer>()->color.a, 0);
    EXPECT_TRUE(hit->GetComponent<SpriteRenderer>() != nullptr);  // the stream car glides on
    UIController* ui = UIController::instance.get();
    EXPECT_EQ(TextOf(ui->moneyGameOverNormalText), "$37");
    EXPECT_EQ(TextOf(ui->moneyGameOverText), "500");
    // The engine loop falls silent.
    auto& engineLoop = AudioController::instance->sound[AudioController::kEngineIndex];
    EXPECT_FLOAT_EQ(engineLoop.source->volume, 0);
    EXPECT_EQ(Count("sound", "carcrash"), 1);
}

TEST_F(PlayerOutcome, NoVibrationWithTheSwitchOff) {
    Load(1, /*vibrate=*/1);
    Obstacle("Obstacle");
    double t0 = now();
    Frames(2);
    // Proves that the crash took place; without it the missing vibration would mean nothing.
    EXPECT_GE(At("sound", "carcrash", t0), 0);
    EXPECT_EQ(At("vibrate", "40", t0), -1);
}

TEST_F(PlayerOutcome, CrashIntoAPathCarStopsItAndRemovesTheHitObjectASecondLater) {
    Load(1);
    // Path cars: the ObstacleMove sits two levels above the tagged body.
    GameObject* root = engine.scene().CreateObject("PathCar");
    root->AddComponent<ObstacleMove>();
    GameObject* body = engine.scene().CreateObject("Body", &root->transform());
    // Held by Ref, which turns false once the object is destroyed; a plain pointer could not be
    // asked that later.
    Ref<GameObject> hit = Obstacle("Obstacle_AI", body);
    double t0 = now();
    Frames(2);
    double crash = At("sound", "carcrash", t0);
    ASSERT_GE(crash, 0);
    EXPECT_FALSE(root->GetComponent<ObstacleMove>()->enabled());
    // The two waits bracket the removal: the object is still there about 0.9 s after the crash and
    // gone after about 1.1 s.
    Seconds(0.9);
    EXPECT_TRUE(hit);
    Seconds(0.2);
    EXPECT_FALSE(hit);
}

TEST_F(PlayerOutcome, UntaggedBodiesDoNotCrash) {
    Load(1);
    Obstacle("Untagged");
    // More than the two frames in which a tagged obstacle crashes the car in the other tests.
    Frames(5);
    EXPECT_EQ(Count("sound", "carcrash"), 0);
    EXPECT_EQ(GameController::instance->stateGame, GameController::PLAY);
}

TEST_F(PlayerOutcome, TheFinishLineShowsVictoryWithACountUpOfTheEarnings) {
    Load(1);
    GameData::instance->SumMoneyLevel(64);
    GameObject* finish = Obstacle("Finish_Point", nullptr, /*trigger=*/true);
    double t0 = now();
    Frames(2);
    double victory = At("sound", "victory", t0);
    ASSERT_GE(victory, 0);
    EXPECT_EQ(GameController::instance->stateGame, GameController::VICTORY);
    EXPECT_TRUE(GameController::instance->isFinished);
    EXPECT_GE(At("log", "TaviSDK: ShowFullScreen", t0), 0);
    // The win leaves this mark in the saved settings, not just in the running scene.
    EXPECT_EQ(store.GetInt("FullScreen", -1), 1);
    Destroy(finish);

    Seconds(1.6);
    // The win screen waits 1.5 s, against 0.15 s for the game over screen.
    EXPECT_NEAR(At("screen", "Victory", t0) - victory, 1.5, 1.0 / 60 + 1e-6);
    UIController* ui = UIController::instance.get();
    EXPECT_EQ(TextOf(ui->levelText), "1");
    EXPECT_EQ(outcome, "victory");
    Seconds(1.2);
    // The count-up starts half a second after the screen, 2.0 s after the finish. About 2.8 s have
    // run by now, so the text below has reached its final amount.
    EXPECT_NEAR(At("sound", "money_counter", t0) - victory, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(TextOf(ui->moneyText), "$64");
    EXPECT_EQ(At("screen", "EndGame", t0), -1);
}

TEST_F(PlayerOutcome, TheLastLevelEndsWithFireworksEveryOneAndAHalfSeconds) {
    const int last = 50;  // the scene lists levels 0 to 50
    Load(last);
    // Guards the constant above: with 51 levels, numbered from 0, the last one is 50. Should the
    // scene's list change, the test stops here instead of failing obscurely later.
    ASSERT_EQ(static_cast<int>(LevelController::instance->listLevels.size()) - 1, last);
    GameObject* finish = Obstacle("Finish_Point", nullptr, /*trigger=*/true);
    double t0 = now();
    Frames(2);
    Destroy(finish);
    // Counts the fireworks that exist now, both at the root of the scene and under the camera, not
    // all those ever made.
    auto fireworks = [&] {
        int n = 0;
        for (GameObject* o : engine.scene().roots()) n += o->name == "Firework";
        for (Transform* c : PlayerMove::instance->cam->transform().children())
            n += c->gameObject()->name == "Firework";
        return n;
    };
    Seconds(1.6);
    EXPECT_GE(At("screen", "EndGame", t0), 0);
    EXPECT_EQ(At("screen", "Victory", t0), -1);
    EXPECT_EQ(outcome, "endgame");
    EXPECT_EQ(outcomeLevel, last);
    // The end screen is already up, but the first firework is due only a full interval later.
    EXPECT_EQ(fireworks(), 0);
    Seconds(1.5);
    EXPECT_EQ(fireworks(), 1);
    Seconds(1.5);
    // Only a lower bound, so it holds whether or not the first firework is still there beside the
    // second.
    EXPECT_GE(fireworks(), 1);
}

TEST_F(PlayerOutcome, AWatchedVideoPutsTheCarBackForOneContinue) {
    Load(1);
    GameObject* hit = Obstacle("Obstacle");
    Frames(2);
    Destroy(hit);  // a stream car glides on out of the way
    // The spot of the crash and the place on the route are noted before the continue, to compare
    // with where the car is put back.
    Vec2 crashed = car->getDeahtPos;
    PlayerMove* move = PlayerMove::instance.get();
    int iPath = move->iPath;
    float distance = move->distance;
    Seconds(0.5);

    double t0 = now();
    // Called directly, in place of a video that has been watched to its end.
    car->ContinueAfterVideo();
    EXPECT_TRUE(UIScreens::IsShown("TapToContinue"));
    Vec3 p = car->transform().position();
    EXPECT_FLOAT_EQ(p.x, crashed.x);
    EXPECT_FLOAT_EQ(p.y, crashed.y);
    UIController* ui = UIController::instance.get();
    std::vector<std::string> digits;
    // Four seconds cover the three of the countdown and one more, in which a stray further digit
    // would be seen.
    for (int i = 0; i < 4 * 60; ++i) {
        Frames(1);
        std::string d = TextOf(ui->countDownText);
        // Keeps a text only when it differs from the last one, so a digit that stands for sixty
        // frames is listed once.
        if (digits.empty() || digits.back() != d) digits.push_back(d);
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(Count("sound", "countdown"), 3);
    EXPECT_NEAR(At("sound", "drop_2", t0) - t0, 3.0, 1.0 / 60 + 1e-6);
    ASSERT_TRUE(ui->panelTapToContinue->activeSelf());
    // The counter has reached 0, though the list above shows that 0 is never put on screen.
    EXPECT_EQ(CountDownTime::instance->countDownTime, 0);

    // The touch on the panel gives the car back at a crawl from the same route position.
    Input::QueueUp({360, 640});
    // Load left the finger down. The release needs a frame of its own, so that the press after it
    // is a new touch.
    Frames(1);
    Input::QueueDown({360, 640});
    Input::QueueUp({360, 640});
    Frames(1);
    EXPECT_TRUE(move->enabled());
    EXPECT_EQ(outcome, "running");
    EXPECT_TRUE(car->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(move->iPath, iPath);
    // Not exact, because the car may already have rolled a little in the frame of the touch.
    EXPECT_NEAR(move->distance, distance, 0.05f);
    EXPECT_NEAR(move->realSpeed, PlayerController::kContinueSpeed, 0.3f);
    // The picture is the grandchild of the car's object. After the continue it must be opaque
    // again, with its animator at rest.
    auto* picture = car->transform().GetChild(0)->GetChild(0)->gameObject();
    EXPECT_FLOAT_EQ(picture->GetComponent<SpriteRenderer>()->color.a, 1);
    EXPECT_FALSE(picture->GetComponent<Animator>()->enabled());
}

}  // namespace

namespace {

TEST_F(PlayerOutcome, TheContinueOffersTimeBarDrainsInAboutThreeSecondsThenOnlyRestartIsLeft) {
    Load(1);
    GameObject* hit = Obstacle("Obstacle");
    Frames(2);
    Destroy(hit);
    Seconds(0.5);
    // As the offer starts when a video is ready (no video can be ready yet).
    UIScreens::Show("GameOver_Video", "Uncategorized");
    // Set by hand, since this flag is what keeps the offer running; the loop below waits for the
    // bar to clear it.
    car->isDeath = true;
    UIController* ui = UIController::instance.get();
    int frames = 0;
    // The cap of 400 frames, twice the expected time, lets a bar that never empties fail the test
    // instead of hanging it.
    while (car->isDeath && frames < 400) {
        Frames(1);
        ++frames;
    }
    // A full bar at 0.3 a second takes 1 / 0.3 = 3.33 s, which is 200 frames at 60 a second.
    EXPECT_NEAR(frames, 200, 2);  // 0.3 of the bar a second, by frame time
    EXPECT_FLOAT_EQ(ui->gameOverTimingImg->fillAmount(), 0);
    Seconds(0.3);
    // The button is taken away by shrinking it to nothing, so its scale is checked and not whether
    // it is active.
    EXPECT_FLOAT_EQ(ui->btnContinue->transform().localScale.x, 0);
    Text* label = ui->btnRestartVideo->transform().GetChild(0)->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->text(), "TAP TO RESTART");
}

}  // namespace

namespace {

// Once the level is won, the car crawls on behind the end screen: traffic, the lines and a
// second finish change nothing, and only the horns still sound.
TEST_F(PlayerOutcome, AfterTheFinishNothingTheCarTouchesChangesTheResult) {
    struct Case {
        int level;
        const char* screen;
        const char* result;
    } cases[] = {{1, "Victory", "victory"}, {50, "EndGame", "endgame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Each round counts from zero, while the listener of the first Load goes on recording.
        events.clear();
        // Reset so that the 1 found at the end of the round was written by this finish, not by the
        // one before.
        store.SetInt("FullScreen", 0);
        Load(c.level);
        GameObject* finish = Obstacle("Finish_Point", nullptr, /*trigger=*/true);
        Frames(2);
        Destroy(finish);
        Frames(1);
        // The win must be in place before the later contacts can show anything.
        ASSERT_EQ(Count("sound", "victory"), 1);
        for (const char* tag : {"Obstacle", "Obstacle_AI", "Finish_Point", "Start_Point"}) {
            SCOPED_TRACE(tag);
            std::string t = tag;
            // The lines are trigger areas and the traffic is solid, so both kinds of contact event
            // reach the car after the win.
            GameObject* o = Obstacle(tag, nullptr, t == "Finish_Point" || t == "Start_Point");
            Frames(2);
            // Removed before the next one is made, so that each tag is touched alone.
            Destroy(o);
            Frames(1);
        }
        GameObject* horn = Obstacle("Car_Horn", nullptr, /*trigger=*/true);
        Frames(2);
        Destroy(horn);
        // Longer than the 1.5 s the end screen waits, and long enough for a late crash or second
        // finish to show itself.
        Seconds(3);
        EXPECT_EQ(Count("sound", "victory"), 1);
        EXPECT_EQ(Count("sound", "carcrash"), 0);
        EXPECT_EQ(Count("screen", "GameOver"), 0);
        EXPECT_EQ(Count("screen", c.screen), 1);
        EXPECT_EQ(Count("log", "TaviSDK: ShowFullScreen"), 1);
        EXPECT_EQ(Count("log", "TaviSDK: ReportScore"), 1);
        EXPECT_EQ(Count("vibrate", "40"), 2);  // the finish and its effect, nothing after
        EXPECT_EQ(Count("sound", "car_horn"), 1);
        EXPECT_EQ(store.GetInt("FullScreen", -1), 1);
        EXPECT_EQ(GameController::instance->stateGame, GameController::VICTORY);
        EXPECT_EQ(outcome, c.result);
        EXPECT_TRUE(PlayerMove::instance->enabled()) << "the car crawls on";
        EXPECT_TRUE(car->GetComponent<BoxCollider2D>()->enabled());
    }
}

// A traffic car touched in the very step that crosses the finish line: the finish wins, and
// it does whichever of the two contacts the physics reports first.
TEST_F(PlayerOutcome, ACrashAndTheFinishInOneStepEndTheLevelAsAWin) {
    // Contacts of one step are reported in the order the colliders were enabled, so making the
    // obstacles in either order tries both orders of report.
    for (bool crashFirst : {true, false}) {
        SCOPED_TRACE(crashFirst ? "traffic made first" : "finish made first");
        events.clear();
        Load(1);
        GameObject* a = crashFirst ? Obstacle("Obstacle") : Obstacle("Finish_Point", nullptr, true);
        GameObject* b = crashFirst ? Obstacle("Finish_Point", nullptr, true) : Obstacle("Obstacle");
        // Both obstacles were placed with no frame between them, so both overlaps begin in the
        // same physics step.
        Frames(2);
        Destroy(a);
        Destroy(b);
        // Past both delays, 0.15 s for game over and 1.5 s for victory, so a wrongly started
        // screen would have come up by now.
        Seconds(2);
        EXPECT_EQ(Count("sound", "victory"), 1);
        EXPECT_EQ(Count("sound", "carcrash"), 0);
        EXPECT_EQ(Count("screen", "Victory"), 1);
        EXPECT_EQ(Count("screen", "GameOver"), 0);
        EXPECT_EQ(Count("screen", "GameOver_Video"), 0);
        EXPECT_EQ(Count("log", "TaviSDK: ShowFullScreen"), 1);
        EXPECT_EQ(GameController::instance->stateGame, GameController::VICTORY);
        EXPECT_EQ(outcome, "victory");
        EXPECT_TRUE(PlayerMove::instance->enabled()) << "the car crawls on";
    }
}

}  // namespace

namespace {

// RESTART while the continue offer ticks: the new load starts silent but for the music.
TEST_F(PlayerOutcome, LoopingSoundsEndWithTheSceneThatStartedThem) {
    Load(1);
    // Kept to compare after the load: the sound player must be the same object, not a new one.
    AudioController* audio = AudioController::instance.get();
    audio->PlaySound("timing");
    auto playing = [&](const char* name) {
        // Looks the sound up anew on each call and answers false for one that is missing or has no
        // source.
        AudioController::Sound* s = AudioController::instance->Find(name);
        return s && s->source && s->source->isPlaying();
    };
    // All three must sound before the restart, or their silence afterwards would prove nothing.
    ASSERT_TRUE(playing("timing"));
    ASSERT_TRUE(playing("engine"));
    ASSERT_TRUE(playing("bg_music"));
    UIController::instance->ButtonRestart();
    Frames(5);
    EXPECT_EQ(AudioController::instance.get(), audio) << "the player survives the load";
    EXPECT_FALSE(playing("timing"));
    EXPECT_FALSE(playing("engine"));
    EXPECT_TRUE(playing("bg_music"));
}

}  // namespace
