// The garage on the real scene: ten cars, the lottery, the stored wins and the car selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/PlayerController.h"
#include "menus/ButtonChoosingCar.h"
#include "menus/ButtonUnlockCar.h"
#include "menus/UIController.h"
#include "services/RecordingAndroidBridge.h"
#include "services/Vibration.h"
#include "toolkit/_Color.h"

namespace {

// Plays the garage on the real Gameplay scene and checks that the store, the garage buttons and
// the player's car agree after each action. A test usually writes its money, wins and selection to
// the store, loads the scene, opens the garage, presses a button by calling its method and runs
// frames until the effects are done. Sounds, log lines and vibration pulses are gathered from the
// engine's trace, since they leave nothing in the scene to look at. Loading the scene replaces its
// objects, so the ui pointer has to be fetched again after each load.
class Garage : public RealContentTest {
  protected:
    void SetUp() override {
        // The listener stays for the whole test, so the records pile up across loads; a test that
        // counts events of one step clears them first.
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "sound" && line["op"] == "play") plays.push_back(line["name"]);
            if (kind == "log") logs.push_back(line["text"]);
            if (kind == "vibrate") ++pulses;
        });
    }
    // A load on a store that has had its first start.
    void Load() {
        // Without this mark the load would count as a first start and seed the store over the
        // values a test has set. It is written only when absent, so repeated loads leave the store
        // as the test made it.
        if (!store.HasKey("IsGameStartedFirstTime")) store.SetInt("IsGameStartedFirstTime", 1);
        engine.LoadSceneNow("Gameplay");
        Frames(1);
        ui = UIController::instance.get();
        ASSERT_NE(ui, nullptr);
        ASSERT_EQ(ui->listCars.size(), 10u);
    }
    void OpenGarage() {
        ui->ButtonShop();
        Frames(30);
    }
    // Runs the spin to its end; the frames it took.
    int Spin() {
        ButtonUnlockCar* unlock = ButtonUnlockCar::instance.get();
        int frames = 0;
        // The cap of 600 frames keeps a spin that never finishes from hanging the test; a full
        // spin takes about 203.
        while (unlock->spinning() && frames < 600) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    GameObject* Car(int index) { return ui->listCars[static_cast<size_t>(index)].get(); }
    // Ownership is read from the button: a car that is not won cannot be pressed.
    bool Owned(int index) { return Car(index)->GetComponent<Button>()->interactable; }
    std::string PlayerCarPicture() {
        // The picture sits two levels down, on the first child of the player's first child, so a
        // change to that hierarchy breaks this lookup.
        Transform& car = *PlayerController::instance->transform().GetChild(0);
        return car.GetChild(0)->gameObject()->GetComponent<SpriteRenderer>()->sprite;
    }
    int Plays(const std::string& name) const {
        int n = 0;
        for (const auto& p : plays) n += p == name;
        return n;
    }
    // Exactly one button shows the selected frame in white, the one of this car.
    void ExpectSelected(int index) {
        for (int i = 0; i < 10; ++i) {
            // Frame and picture are separate images: the frame shows the selection, the picture's
            // colour shows ownership.
            Image* frame = ButtonChoosingCar::Frame(Car(i));
            if (i == index) {
                EXPECT_EQ(frame->sprite, ui->choosingCar) << i;
                EXPECT_EQ(frame->color, _Color::white) << i;
            } else {
                EXPECT_EQ(frame->sprite, ui->notChoosingCar) << i;
                EXPECT_EQ(frame->color, _Color::dark_gray) << i;
            }
        }
        // The same index must give the garage's preview image and the car on the road, so a
        // selection that updates only one of them fails here.
        const std::string& picture = ui->listCarsImg[static_cast<size_t>(index)];
        EXPECT_EQ(ui->choosingCarImg->sprite, picture);
        EXPECT_EQ(PlayerCarPicture(), picture);
    }

    RecordingAndroidBridge& bridge = run.bridge();
    UIController* ui = nullptr;
    std::vector<std::string> plays;
    std::vector<std::string> logs;
    int pulses = 0;
};

TEST_F(Garage, TenCarsEachWithItsOwnPictureTheFirstTwoOwned) {
    // A very first start: the store seeds the selection, car 1.
    engine.LoadSceneNow("Gameplay");
    // Loaded by hand because Load would set the first-start mark, and then nothing would be
    // seeded.
    Frames(1);
    ui = UIController::instance.get();
    ASSERT_EQ(ui->listCars.size(), 10u);
    std::vector<std::string> pictures;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ButtonChoosingCar::IndexOf(Car(i)), i);
        EXPECT_EQ(Owned(i), i < 2) << i;
        EXPECT_EQ(ButtonChoosingCar::Picture(Car(i))->color,
                  i < 2 ? _Color::white : _Color::dark_gray)
            << i;
        const std::string& p = ButtonChoosingCar::Picture(Car(i))->sprite;
        EXPECT_EQ(p, ui->listCarsImg[static_cast<size_t>(i)]);
        // Looks only at the pictures collected so far; zero matches for each car means that all
        // ten differ.
        EXPECT_EQ(std::count(pictures.begin(), pictures.end(), p), 0) << p;
        pictures.push_back(p);
    }
    EXPECT_EQ(ButtonChoosingCar::Frame(Car(1))->sprite, ui->choosingCar);
    EXPECT_EQ(PlayerCarPicture(), ui->listCarsImg[1]);
    EXPECT_EQ(ui->moneyShopText->text(), "0");
}

TEST_F(Garage, TooLittleMoneyWarnsAndTakesNothing) {
    // One below the price of 1000.
    store.SetInt("Money", 999);
    Load();
    OpenGarage();
    ButtonUnlockCar::instance->ButtonUnlockCarNormal();
    EXPECT_TRUE(UIScreens::IsShown("Warning"));
    EXPECT_FALSE(ButtonUnlockCar::instance->spinning());
    EXPECT_EQ(store.GetInt("Money"), 999);
}

TEST_F(Garage, AFirstUnlockWithExactly1000SpinsAndStoresTheDrawnCar) {
    store.SetInt("Money", 1000);
    Load();
    OpenGarage();
    ButtonUnlockCar* unlock = ButtonUnlockCar::instance.get();
    unlock->ButtonUnlockCarNormal();
    // The money stays at 0 and not at -1000 because the first call has already started the spin.
    unlock->ButtonUnlockCarNormal();  // a second tap of the same frame pays nothing more
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(ui->moneyShopText->text(), "0");
    EXPECT_EQ(ui->changingMoneyText->text(), "-1000");
    // During the spin the blocking layer is up and the shop's buttons are off; both must be undone
    // at the end, or the garage would stay unusable.
    EXPECT_TRUE(ui->blockingLayerShop->activeSelf());
    for (const auto& b : ui->listButtonsShop) EXPECT_FALSE(b->interactable);
    int frames = Spin();
    // 29 flashes, each 0.1 s and one frame.
    EXPECT_EQ(Plays("spinning"), 29);
    // 0.1 s is 6 frames at 60 per second, plus one, so 29 * 7 = 203. The tolerance allows one
    // frame more or less for each flash.
    EXPECT_NEAR(frames, 29 * 7, 29);
    int n = unlock->randomUnlock;
    // Cars 0 and 1 are owned from the start, so the draw covers only 2 to 9.
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 9);
    // Compared as text, so key name, spacing and number format are all part of the stored form.
    EXPECT_EQ(store.GetString("ADD_CAR"), "{\"listCarJson\":[" + std::to_string(n) + "]}");
    // A new win is also selected at once, with no tap on the car.
    EXPECT_EQ(store.GetInt("ChoosingCar"), n);
    EXPECT_TRUE(UIScreens::IsShown("UnlockCar"));
    EXPECT_EQ(ui->unlockCarEffectImg->sprite, ui->listCarsImg[static_cast<size_t>(n)]);
    EXPECT_FALSE(ui->blockingLayerShop->activeSelf());
    for (const auto& b : ui->listButtonsShop) EXPECT_TRUE(b->interactable);
    Frames(15);
    EXPECT_EQ(Plays("unlock"), 1);
    ExpectSelected(n);

    // After a reload the won car is owned, white and selected; the others stay locked.
    ui->ButtonRestart();
    // The restart loads the scene again. Run a frame first, then take the new controller, because
    // the old pointer belongs to the scene that was replaced.
    Frames(1);
    ui = UIController::instance.get();
    for (int i = 2; i < 10; ++i) EXPECT_EQ(Owned(i), i == n) << i;
    EXPECT_EQ(ButtonChoosingCar::Picture(Car(n))->color, _Color::white);
    EXPECT_EQ(ButtonChoosingCar::Frame(Car(n))->sprite, ui->choosingCar);
    EXPECT_EQ(PlayerCarPicture(), ui->listCarsImg[static_cast<size_t>(n)]);
}

TEST_F(Garage, ARepeatDrawRefunds700AndCountsUpToTheWholeBalance) {
    // With all eight drawable cars already won, any draw is a repeat, so the result does not
    // depend on chance.
    const std::string all = "{\"listCarJson\":[2,3,4,5,6,7,8,9]}";
    store.SetString("ADD_CAR", all);
    store.SetInt("ChoosingCar", 4);
    store.SetInt("Money", 1250);
    Load();
    OpenGarage();
    ButtonUnlockCar::instance->ButtonUnlockCarNormal();
    Spin();
    // 1250 - 1000 + 700 = 950. The refund is stored when the spin ends, before the counter on the
    // screen has run.
    EXPECT_EQ(store.GetInt("Money"), 950);
    EXPECT_TRUE(UIScreens::IsShown("Refund"));
    EXPECT_EQ(store.GetString("ADD_CAR"), all);
    EXPECT_EQ(store.GetInt("ChoosingCar"), 4);
    // Gives the counter time to finish; it ends at the whole balance and not at the 700 refunded.
    Frames(65);
    EXPECT_EQ(ui->moneyRefundText->text(), "$950");
    EXPECT_EQ(Plays("money_counter"), 1);
    // Closing the refund screen is followed by the shop's own display showing the new balance and
    // the change of +700.
    ui->ButtonCloseRefundShop();
    EXPECT_EQ(ui->moneyShopText->text(), "950");
    EXPECT_EQ(ui->changingMoneyText->text(), "+700");
}

TEST_F(Garage, ATapOnAnOwnedCarSelectsItWithItsFeedback) {
    struct Case {
        int vibrate, pulses;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases) {
        store.SetInt("Vibrate", c.vibrate);
        store.SetInt("ChoosingCar", 1);
        Load();
        OpenGarage();
        // Cleared after the garage is open, so that only the tap's own sound and pulse are
        // counted.
        plays.clear();
        pulses = 0;
        ui->listCars[0]->GetComponent<ButtonChoosingCar>()->ButtonChoosing();
        EXPECT_EQ(Plays("click"), 1);
        EXPECT_EQ(pulses, c.pulses) << "vibrate " << c.vibrate;
        EXPECT_EQ(store.GetInt("ChoosingCar"), 0);
        ExpectSelected(0);
        // The two smoke objects play different triggers, so swapping them in the list would fail
        // here.
        EXPECT_EQ(ui->smokesAnm[0]->GetComponent<Animator>()->playingTrigger(), "Smoke");
        EXPECT_EQ(ui->smokesAnm[1]->GetComponent<Animator>()->playingTrigger(), "Smoke_2");
    }
}

// The stored wins make cars owned; the player's car keeps the stored selection's picture.
TEST_F(Garage, StoredWinsAreOwnedAndLeaveThePlayersCarAlone) {
    // Out of order on purpose: a win counts by its value and not by its place in the list.
    store.SetString("ADD_CAR", "{\"listCarJson\":[7,3]}");
    store.SetInt("ChoosingCar", 1);
    Load();
    OpenGarage();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Owned(i), i < 2 || i == 3 || i == 7) << i;
    EXPECT_EQ(ButtonChoosingCar::Picture(Car(7))->color, _Color::white);
    EXPECT_EQ(PlayerCarPicture(), ui->listCarsImg[1]);
}

TEST_F(Garage, AStoredListThatIsNoRecordIsKeptAsideAndTheGarageStartsEmpty) {
    // Each text breaks one condition: valid JSON, a list under the key, an object at the top, then
    // elements that are numbers, whole and within int. 99999999999 is past the largest int,
    // 2147483647.
    const char* bad[] = {"not json",
                         "{\"listCarJson\":5}",
                         "[4,7]",
                         "{\"listCarJson\":[\"4\"]}",
                         "{\"listCarJson\":[4.5]}",
                         "{\"listCarJson\":[99999999999]}"};
    for (const char* text : bad) {
        store.SetString("ADD_CAR", text);
        // Removes the backup of the round before, so the check below can only see the copy made in
        // this round.
        store.DeleteKey("ADD_CAR_backup");
        logs.clear();
        Load();
        EXPECT_EQ(store.GetString("ADD_CAR_backup"), text);
        EXPECT_FALSE(store.HasKey("ADD_CAR")) << text;
        for (int i = 2; i < 10; ++i) EXPECT_FALSE(Owned(i)) << text;
        // Exactly one log line may name the key, so a damaged list is reported once per load and
        // not once per car.
        EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                                [](const std::string& l) { return l.find("ADD_CAR") != l.npos; }),
                  1)
            << text;
    }
    // The next win starts a fresh list.
    store.SetInt("Money", 1000);
    Load();
    OpenGarage();
    ButtonUnlockCar::instance->ButtonUnlockCarNormal();
    Spin();
    int n = ButtonUnlockCar::instance->randomUnlock;
    // Only the new win is listed: nothing from the damaged text is carried over.
    EXPECT_EQ(store.GetString("ADD_CAR"), "{\"listCarJson\":[" + std::to_string(n) + "]}");
}

}  // namespace
