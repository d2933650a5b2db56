// The pickup station, frame by frame: the stop, the boarding passenger, the bubble.
#include <algorithm>
#include <set>

#include "StationScene.h"
#include "gameplay/Station.h"
#include "toolkit/_Color.h"

namespace {

// Drives the test car into a station made from the StationPickup template and checks what the stop
// does to the car, the scene, the sounds and the store. SetUp builds the StationScene level first
// and adds the station afterwards, with the car still parked far away. Enter brings the car in and
// returns the game time from which the delays are measured; the expectations then read the game
// flags, the scene objects or the collected events. Tests that visit the station again let the
// running stop end first, because Enter takes a raised isPickUp as the entry.
class StationTest : public StationScene {
  protected:
    void SetUp() override {
        StationScene::SetUp();
        station = MakeStation("StationPickup");
        Frames(1);
    }
    // Every clone of a passenger figure in the scene.
    std::vector<GameObject*> Passengers() {
        // Looks up each figure name once, so two clones of the same figure would count as one; the
        // size tells how many different figures are present.
        std::vector<GameObject*> out;
        for (int i = 0; i < Station::kPassengerFigures; ++i)
            if (GameObject* o = engine.scene().Find("Passenger" + std::to_string(i)))
                out.push_back(o);
        return out;
    }
    GameObject* station = nullptr;
};

TEST_F(StationTest, TheStopInOrderAndOnTime) {
    double t0 = Enter();
    ASSERT_GT(t0, 0) << "the car never reached the station";
    // At the entry: the car stops, the segment turns orange, a figure leaves the station.
    EXPECT_EQ(move->realSpeed, 0);
    EXPECT_TRUE(game->isPickUp);
    EXPECT_EQ(SegmentColor(0), _Color::orange);
    EXPECT_EQ(SegmentColor(1), kGrey);
    ASSERT_EQ(Passengers().size(), 1u);
    // Held as a Ref because the figure is removed during the loop below, which tests it for null
    // and for a requested destruction.
    Ref<GameObject> passenger = Passengers().front();
    EXPECT_EQ(passenger->name,
              "Passenger" + std::to_string(GameData::instance->GetPassengerNumb()));
    auto vibrations = Of("vibrate");
    ASSERT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(vibrations[0].line["ms"], 40);
    EXPECT_NEAR(vibrations[0].t, t0, 1e-6);

    // Frame by frame through the stop: held exactly until 1.8 s, also while speed is asked for.
    double released = -1, removed = -1;
    // Starts far above any real gap, so the first comparison passes. -1 in released and removed
    // means "not yet" and fails the lower bound of ExpectOnTime if the step never comes.
    float lastGap = 1e9f;
    while (Time::time() < t0 + 2.5) {
        move->realSpeed = 0;  // what the car would keep with the station holding it
        Frames(1);
        double t = Time::time() - t0;
        if (!game->isPickUp && released < 0) released = t;
        if ((!passenger || passenger->destroyRequested()) && removed < 0) removed = t;
        if (!Passengers().empty()) {
            Vec3 d = Passengers().front()->transform().position() - car->transform().position();
            // The squared distance is enough to compare one frame with the last. The small
            // tolerance lets the figure stand still but not move away.
            float gap = d.x * d.x + d.y * d.y;
            EXPECT_LE(gap, lastGap + 1e-6f) << "the figure walks towards the car";
            lastGap = gap;
        }
    }
    // The accepted window is one frame wide: with a stop of 1.8 s, a release from 1.8 s to just
    // under 1.8167 s passes, and one frame early or late fails.
    ExpectOnTime(released, Station::kStopTime, "car released");
    ExpectOnTime(removed, Station::kBubbleTime, "figure removed");
    // PlayedAt already returns the time since t0, while the bubble's event below carries the
    // absolute game time and needs t0 subtracted.
    ExpectOnTime(PlayedAt("closedoor", t0), Station::kDoorTime, "closedoor");
    auto bubble = TextsOf("TalkText");
    ASSERT_EQ(bubble.size(), 1u);
    ExpectOnTime(bubble[0].t - t0, Station::kBubbleTime, "speech bubble");

    // One pickup sound at the entry, then only the door.
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].line["name"] == "pickup" || plays[0].line["name"] == "pickup_2");
    EXPECT_NEAR(plays[0].t, t0, 1e-6);
    EXPECT_EQ(plays[1].line["name"], "closedoor");
}

TEST_F(StationTest, ThePassengerFadesIntoTheCarFromTheDoorOn) {
    double t0 = Enter();
    GameObject* passenger = Passengers().front();
    // The raw pointers are good only until the figure is removed at kBubbleTime, so the fade has
    // to be over, and read, before then.
    auto* sprite = passenger->GetComponent<SpriteRenderer>();
    ExpectNear(passenger->transform().position(), kStation, 0.05f, "figures start at the station");
    RunUntil(t0, Station::kDoorTime - 0.05);
    EXPECT_EQ(sprite->color.a, 1);
    // The extra 0.02 s is a little more than one frame of 0.0167 s, so the frame that completes
    // the fade has run.
    RunUntil(t0, Station::kDoorTime + Station::kFadeTime + 0.02);
    EXPECT_EQ(sprite->color.a, 0);
    // The marker and its inner marker are gone from sight after half a second.
    GameObject* marker = station->transform().GetChild(1)->gameObject();
    // Found by position, not by name: the marker is the station's second child and the inner
    // marker is the marker's first. Reordering the children in the template breaks this lookup.
    GameObject* inner = marker->transform().GetChild(0)->gameObject();
    EXPECT_EQ(marker->GetComponent<SpriteRenderer>()->color.a, 0);
    EXPECT_EQ(inner->GetComponent<SpriteRenderer>()->color.a, 0);
    EXPECT_FLOAT_EQ(marker->transform().localScale.x, Station::kMarkerScale);
    EXPECT_FLOAT_EQ(marker->transform().localScale.y, Station::kMarkerScale);
    EXPECT_FLOAT_EQ(inner->transform().localScale.x, Station::kInnerMarkerScale);
}

TEST_F(StationTest, OnlyThePlayersCarStopsAtTheStation) {
    GameObject* traffic = engine.scene().CreateObject("TrafficCar");
    traffic->tag = "Obstacle";
    // Away from the parked car too: touching it would be a crash.
    traffic->transform().localPosition = kFarAway + Vec3{-20, 0, 0};
    auto* box = traffic->AddComponent<BoxCollider2D>();
    box->SetEnabled(false);
    box->SetEnabled(true);
    Frames(2);
    traffic->transform().localPosition = Road();
    // 130 frames are about 2.17 s, longer than a whole stop of 1.8 s, so the later steps such as
    // the door sound would show up too.
    Frames(130);
    EXPECT_FALSE(game->isPickUp);
    EXPECT_FALSE(game->isFirstPick);
    EXPECT_TRUE(Plays().empty());
    EXPECT_TRUE(Of("vibrate").empty());
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(Passengers().empty());
    EXPECT_EQ(SegmentColor(0), kGrey);
}

TEST_F(StationTest, WithVibrationOffTheStopIsSilentToTheHandOnly) {
    // The stored value 1 means vibration is off, so a 1 here silences the phone instead of
    // enabling it.
    PlayerPrefs::SetInt(GameData::VIBRATE, 1);
    double t0 = Enter();
    ASSERT_GT(t0, 0);
    EXPECT_TRUE(Of("vibrate").empty());
    // The trace shows what the game reports; the bridge shows what would reach the platform. Both
    // have to stay empty.
    EXPECT_TRUE(bridge.calls().empty());
    ASSERT_FALSE(Plays().empty());
    EXPECT_NEAR(Plays()[0].t, t0, 1e-6);
}

TEST_F(StationTest, OnlyTheFirstPickupOfALoadDrawsTheFigure) {
    double t0 = Enter();
    EXPECT_TRUE(game->isFirstPick);
    EXPECT_EQ(WritesOf(GameData::PASSENGER_NUMB).size(), 1u) << "drawn at the first pickup";
    // Runs past the end of the first stop, so that its figure is gone and isPickUp is down;
    // otherwise Enter would return at once on the old flag and two figures could be counted.
    RunUntil(t0, 2.0);
    // The figure the last drop-off's call announced boards at the next pickup.
    PlayerPrefs::SetInt(GameData::PASSENGER_NUMB, 7);
    // Cleared after the SetInt above, so the test's own write is not taken for a draw by the
    // station.
    writes.clear();
    Enter();
    EXPECT_TRUE(WritesOf(GameData::PASSENGER_NUMB).empty());
    ASSERT_EQ(Passengers().size(), 1u);
    EXPECT_EQ(Passengers().front()->name, "Passenger7");
}

TEST_F(StationTest, BothPickupSoundsAndNothingElse) {
    std::multiset<std::string> sounds;
    // The run has a fixed seed, so the 30 draws repeat from run to run. The two counts adding up
    // to 30 proves that no third sound was played at an entry.
    for (int i = 0; i < 30; ++i) {
        // Makes the first play in the list the one of this visit. The wait at the end of the round
        // keeps the previous visit's door sound from falling into this one.
        events.clear();
        double t0 = Enter();
        ASSERT_GT(t0, 0);
        sounds.insert(Plays().front().line["name"].get<std::string>());
        RunUntil(t0, Station::kStopTime + 0.1);
    }
    EXPECT_GT(sounds.count("pickup"), 0u);
    EXPECT_GT(sounds.count("pickup_2"), 0u);
    EXPECT_EQ(sounds.count("pickup") + sounds.count("pickup_2"), 30u);
}

TEST_F(StationTest, TheBubbleSpeaksTheCurrentLanguage) {
    struct Case {
        const char* language;
        bool english;
    };
    // The name is matched exactly: "english" in lower case gets the Vietnamese lines, as does a
    // language without a table of its own.
    for (Case c : {Case{"English", true}, Case{"Vietnamese", false}, Case{"english", false},
                   Case{"French", false}}) {
        Localization::Of(engine.scene()).SetCurrentLanguage(c.language);
        std::set<std::string> said;
        for (int i = 0; i < 12; ++i) {
            events.clear();
            double t0 = Enter();
            RunUntil(t0, Station::kStopTime + 0.1);
            auto texts = TextsOf("TalkText");
            ASSERT_EQ(texts.size(), 1u) << c.language;
            said.insert(texts[0].line["value"].get<std::string>());
        }
        const auto& table =
            c.english ? Station::kDestinationsEnglish : Station::kDestinationsVietnamese;
        for (const std::string& line : said)
            EXPECT_NE(std::find(table.begin(), table.end(), line), table.end())
                << c.language << ": " << line;
        // At least three different lines have to turn up in the 12 visits, so a fixed line or a
        // switch between two would fail.
        EXPECT_GT(said.size(), 2u) << "a line drawn at random";
    }
}

TEST_F(StationTest, TheBubbleRidesOnTheCameraAnchor) {
    double t0 = Enter();
    RunUntil(t0, Station::kBubbleTime + 0.05);
    GameObject* bubble = engine.scene().Find("SpeechBubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->transform().parent(), &anchor->transform());
    ExpectNear(bubble->transform().position(),
               kAnchor + Vec3{Station::kBubbleX, Station::kBubbleY, 0}, 1e-4f, "placed");
    // Moves the camera, the anchor's parent, from (20, 10) to (25, 7). No frame runs before the
    // next check, so the bubble has to follow through its parents and not through a per-frame
    // copy.
    anchor->transform().parent()->localPosition = kAnchor + Vec3{5, -3, 0};
    ExpectNear(bubble->transform().position(),
               kAnchor + Vec3{5 + Station::kBubbleX, -3 + Station::kBubbleY, 0}, 1e-4f,
               "follows the camera");
}

}  // namespace
