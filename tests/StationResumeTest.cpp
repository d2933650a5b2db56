// A stop that a crash interrupts: the continue puts the car back where it stood, inside the
// station's area, and the stop goes on from there instead of starting over. Also: once the
// level has ended, a station lets the car pass.
#include "StationScene.h"
#include "gameplay/Station.h"
#include "gameplay/Station2.h"

namespace {

class StationResume : public StationScene {
  protected:
    // A traffic car on the car's spot: the crash comes in the next physics step.
    void Crash() {
        GameObject* o = engine.scene().CreateObject("TrafficCar");
        o->tag = "Obstacle";
        o->transform().localPosition = car->transform().position();
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetEnabled(false);
        box->SetEnabled(true);
        Frames(2);
        ASSERT_FALSE(car->GetComponent<BoxCollider2D>()->enabled()) << "no crash";
        Destroy(o);  // it glides on out of the way
        Frames(1);
    }
    // The watched video, the countdown and the tap, as the continue runs them.
    void Continue() {
        auto* pc = car->GetComponent<PlayerController>();
        pc->ContinueAfterVideo();
        Frames(3 * 60);
        pc->EnablePlayerControll();
        Frames(60);
    }
    int PlaysOf(std::initializer_list<const char*> names) const {
        int n = 0;
        for (const Event& e : Plays())
            for (const char* name : names) n += e.line["name"] == name;
        return n;
    }
    int Figures() {
        int n = 0;
        for (int i = 0; i < Station::kPassengerFigures; ++i)
            n += engine.scene().Find("Passenger" + std::to_string(i)) != nullptr;
        return n;
    }

    struct Case {
        const char* station;
        const char* tag;
        std::initializer_list<const char*> arrival;  // what the car's arrival plays
    };
    static constexpr Case kCases[] = {
        {"StationPickup", "", {"pickup", "pickup_2"}},
        {"StationDropoffCall", Station2::kCallTag, {"drop"}},
    };

    void CrashInTheStopThenContinue(const Case& c) {
        MakeStation(c.station, c.tag);
        PlayerPrefs::SetInt(GameData::MONEY, 100);
        Frames(1);
        events.clear();
        writes.clear();
        double t0 = Enter();
        ASSERT_GT(t0, 0) << "the car never reached the station";
        Frames(30);
        Crash();
        Continue();
        Frames(4 * 60);  // long past the call panel of the first stop
        EXPECT_EQ(PlaysOf(c.arrival), 1);
        EXPECT_EQ(PlaysOf({"closedoor", "cash"}), 1);
        EXPECT_LE(PlaysOf({"call"}), 1);
        EXPECT_LE(WritesOf(GameData::MONEY).size(), 1u);  // one fare at most
        EXPECT_LE(Figures(), 1);
        EXPECT_FALSE(game->isPickUp || game->isDestination) << "the car is free to drive on";

        // Driving out and in again is a new visit.
        EXPECT_GT(Enter(), 0);
        EXPECT_EQ(PlaysOf(c.arrival), 2);
        Frames(4 * 60);
    }
    void PassAfterTheEnd(const Case& c) {
        MakeStation(c.station, c.tag);
        Frames(1);
        events.clear();
        writes.clear();
        game->isEnded = true;  // won, or crashed and not continued
        EXPECT_LT(Enter(), 0);
        Frames(4 * 60);
        EXPECT_EQ(PlaysOf(c.arrival), 0);
        EXPECT_TRUE(WritesOf(GameData::MONEY).empty());
        EXPECT_TRUE(Of("vibrate").empty());
        EXPECT_EQ(Figures(), 0);
    }
};

TEST_F(StationResume, ACrashInAPickupStopAndAContinueDoNotRepeatTheStop) {
    CrashInTheStopThenContinue(kCases[0]);
}
TEST_F(StationResume, ACrashInADropOffStopAndAContinueDoNotRepeatTheStop) {
    CrashInTheStopThenContinue(kCases[1]);
}
TEST_F(StationResume, OnceTheLevelHasEndedTheCarPassesAPickup) { PassAfterTheEnd(kCases[0]); }
TEST_F(StationResume, OnceTheLevelHasEndedTheCarPassesADropOff) { PassAfterTheEnd(kCases[1]); }

}  // namespace
