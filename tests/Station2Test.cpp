// The drop-off station, frame by frame: the stop, the fare in the store, the praise, the call.
#include <algorithm>
#include <map>
#include <set>

#include "StationScene.h"
#include "gameplay/Station2.h"
#include "toolkit/_Color.h"

namespace {

// Drives the car into a drop-off station and checks what follows against the station's own time
// constants. A test makes a station with a tag, calls Enter to get the moment of entry, runs
// frames from there, and then reads the recorded events, the store writes and the live scene
// objects. Events and writes pile up across drop-offs, so tests that repeat the stop clear what
// they count before each one.
class Station2Test : public StationScene {
  protected:
    void SetUp() override {
        StationScene::SetUp();
        // The two sums start at different values so that a fare paid into the wrong one shows. The
        // 3 is why the tests look for "Passenger3".
        PlayerPrefs::SetInt(GameData::MONEY, 500);
        PlayerPrefs::SetInt(GameData::SUM_MONEY, 60);
        PlayerPrefs::SetInt(GameData::PASSENGER_NUMB, 3);
        // Drops the three writes just made, so that later counts hold only what the station wrote.
        writes.clear();
    }
    GameObject* Make(const char* tag) {
        // Only the exact call tag gets the template with the call; every other tag gets the plain
        // one. The tag is set before the station's first frame runs.
        GameObject* s = MakeStation(std::string(tag) == Station2::kCallTag ? "StationDropoffCall"
                                                                           : "StationDropoff");
        s->tag = tag;
        Frames(1);
        return s;
    }
    // The fare written by the label of the last drop-off.
    int LastFare() const {
        // Takes the newest label, so "+32" gives 32. With no label the result is -1, which no fare
        // can be.
        auto labels = TextsOf("FareLabel");
        if (labels.empty()) return -1;
        std::string v = labels.back().line["value"];
        EXPECT_EQ(v.rfind('+', 0), 0u) << v;
        return std::stoi(v.substr(1));
    }
};

TEST_F(Station2Test, TheStopInOrderAndOnTime) {
    GameObject* station = Make(Station2::kCallTag);
    // The effect is found by its place among the children, so reordering them in the template
    // breaks this test.
    GameObject* effect = station->transform().GetChild(1)->gameObject();
    double t0 = Enter();
    ASSERT_GT(t0, 0) << "the car never reached the station";

    // At the entry: stop, segment green, the fare paid into both sums at once, label on the car.
    EXPECT_EQ(move->realSpeed, 0);
    EXPECT_TRUE(game->isDestination);
    EXPECT_FALSE(game->isPickUp);
    EXPECT_EQ(SegmentColor(0), _Color::banana_green);
    int fare = LastFare();
    EXPECT_GE(fare, Station2::kFareMin);
    // The end is exclusive: the last fare is one below it.
    EXPECT_LT(fare, Station2::kFareEnd);
    EXPECT_EQ(GameData::instance->GetMoney(), 500 + fare);
    EXPECT_EQ(GameData::instance->GetMoneyLevel(), 60 + fare);
    ASSERT_EQ(WritesOf(GameData::MONEY).size(), 1u);
    ASSERT_EQ(WritesOf(GameData::SUM_MONEY).size(), 1u);
    EXPECT_NEAR(WritesOf(GameData::MONEY)[0].t, t0, 1e-6);
    EXPECT_NEAR(WritesOf(GameData::SUM_MONEY)[0].t, t0, 1e-6);
    GameObject* label = engine.scene().Find("FareLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform().parent(), &car->transform());
    ASSERT_EQ(TextsOf("PraiseText").size(), 1u);
    EXPECT_NEAR(TextsOf("PraiseText")[0].t, t0, 1e-6);
    // A Ref turns false once its object is destroyed, and the loop below depends on that to notice
    // the removal. A plain pointer would dangle.
    Ref<GameObject> passenger = engine.scene().Find("Passenger3");
    ASSERT_TRUE(passenger) << "the figure that boarded gets out";
    Ref<GameObject> praise = engine.scene().Find("PraiseBubble");
    ASSERT_TRUE(praise);
    EXPECT_EQ(praise->transform().parent(), &passenger->transform());
    EXPECT_EQ(Of("vibrate").size(), 1u);
    EXPECT_FALSE(effect->activeSelf());

    // A time of -1 means not seen yet. Each is set on the first frame that shows the change and
    // then left alone, so a step that never happens stays at -1.
    double released = -1, removed = -1, advanced = -1, effectOn = -1, numbered = -1;
    // One frame at a time, so each time is exact to a frame. The window must outlast the latest
    // step, the call.
    while (Time::time() < t0 + 3.2) {
        Frames(1);
        double t = Time::time() - t0;
        if (!game->isDestination && released < 0) released = t;
        if (!passenger && removed < 0) {
            removed = t;
            EXPECT_FALSE(praise) << "the praise bubble goes with the figure";
        }
        if (bar->progressNumb == 1 && advanced < 0) advanced = t;
        if (effect->activeSelf() && effectOn < 0) effectOn = t;
        if (!WritesOf(GameData::PASSENGER_NUMB).empty() && numbered < 0) numbered = t;
    }
    ExpectOnTime(PlayedAt("cash", t0), Station2::kCashTime, "cash");
    ExpectOnTime(effectOn, Station2::kCashTime, "money effect");
    ExpectOnTime(removed, Station2::kRemoveTime, "figure removed");
    ExpectOnTime(advanced, Station2::kRemoveTime, "progress advanced");
    EXPECT_EQ(bar->progressNumb, 1);
    ExpectOnTime(released, Station2::kStopTime, "car released");
    ExpectOnTime(PlayedAt("call", t0), Station2::kCallTime, "call");
    ExpectOnTime(numbered, Station2::kCallTime, "next figure drawn");
    auto calls = TextsOf("CallText");
    ASSERT_EQ(calls.size(), 1u);
    ExpectOnTime(calls[0].t - t0, Station2::kCallTime, "call panel");

    // The call panel shows the portrait of the figure just drawn, on the camera anchor.
    GameObject* panel = engine.scene().Find("CallPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform().parent(), &anchor->transform());
    ExpectNear(panel->transform().position(), kAnchor, 1e-4f, "call panel on the anchor");
    auto* portrait = panel->transform().GetChild(1)->gameObject()->GetComponent<SpriteRenderer>();
    // The store already holds the new number by now, so a 7 there must show as avatar_7.
    EXPECT_EQ(portrait->sprite, "avatar_" + std::to_string(GameData::instance->GetPassengerNumb()));

    std::vector<std::string> sounds;
    for (const Event& e : Plays()) sounds.push_back(e.line["name"]);
    // Comparing the whole list checks the order and also that no other sound was played.
    EXPECT_EQ(sounds, (std::vector<std::string>{"drop", "cash", "call"}));
    // Paid once only.
    EXPECT_EQ(GameData::instance->GetMoney(), 500 + fare);
}

TEST_F(Station2Test, OnlyADestinationPointCallsTheNextCustomer) {
    struct Case {
        const char* tag;
        bool calls;
    };
    // The tag must match exactly: other case or only the first part of the name makes no call.
    for (Case c : {Case{"Destination_Point", true}, Case{"Untagged", false},
                   Case{"destination_point", false}, Case{"Destination", false}}) {
        GameObject* station = Make(c.tag);
        events.clear();
        writes.clear();
        double t0 = Enter();
        ASSERT_GT(t0, 0) << c.tag;
        // Runs on well after the stop, so that a call made by mistake would have time to show.
        RunUntil(t0, 4.0);
        EXPECT_EQ(PlayedAt("call", t0) >= 0, c.calls) << c.tag;
        EXPECT_EQ(TextsOf("CallText").size(), c.calls ? 1u : 0u) << c.tag;
        EXPECT_EQ(WritesOf(GameData::PASSENGER_NUMB).size(), c.calls ? 1u : 0u) << c.tag;
        EXPECT_EQ(PlayedAt("cash", t0) >= 0, true) << c.tag << ": the rest of the stop is the same";
        ::Destroy(station);
        Frames(1);
    }
}

TEST_F(Station2Test, EveryFareFrom20To44AndNoOther) {
    Make("Untagged");
    // A fixed seed gives the same fares on each run. With 400 drop-offs over 25 fares, about 16
    // each, a missing fare points to the range and not to bad luck.
    Random::Seed(20261224);
    std::map<int, int> seen;
    int money = GameData::instance->GetMoney(), earned = GameData::instance->GetMoneyLevel();
    for (int i = 0; i < 400; ++i) {
        // Without this, LastFare could read the label of the drop-off before.
        events.clear();
        double t0 = Enter();
        ASSERT_GT(t0, 0);
        int fare = LastFare();
        ++seen[fare];
        money += fare;
        earned += fare;
        ASSERT_EQ(GameData::instance->GetMoney(), money) << "drop-off " << i;
        ASSERT_EQ(GameData::instance->GetMoneyLevel(), earned) << "drop-off " << i;
        // Waits for the car to be released before it is sent in again.
        RunUntil(t0, Station2::kStopTime);
    }
    std::set<int> fares;
    for (auto [fare, count] : seen) fares.insert(fare);
    std::set<int> expected;
    for (int f = 20; f <= 44; ++f) expected.insert(f);
    EXPECT_EQ(fares, expected);
    EXPECT_EQ(seen.count(45), 0u);
}

TEST_F(Station2Test, PraiseAndCallSpeakTheCurrentLanguage) {
    struct Case {
        const char* language;
        bool english;
    };
    Make(Station2::kCallTag);
    // Only the exact name "English" picks the English tables. "ENGLISH" and "French" both fall
    // back to Vietnamese.
    for (Case c : {Case{"English", true}, Case{"Vietnamese", false}, Case{"ENGLISH", false},
                   Case{"French", false}}) {
        // The station already exists here, so the texts have to be chosen at the stop and not when
        // it was made.
        Localization::Of(engine.scene()).SetCurrentLanguage(c.language);
        std::set<std::string> praise, call;
        for (int i = 0; i < 10; ++i) {
            events.clear();
            double t0 = Enter();
            // The small margin lets the frame that opens the call panel run before the texts are
            // read.
            RunUntil(t0, Station2::kCallTime + 0.05);
            ASSERT_EQ(TextsOf("PraiseText").size(), 1u) << c.language;
            ASSERT_EQ(TextsOf("CallText").size(), 1u) << c.language;
            praise.insert(TextsOf("PraiseText")[0].line["value"].get<std::string>());
            call.insert(TextsOf("CallText")[0].line["value"].get<std::string>());
        }
        const auto& praiseTable =
            c.english ? Station2::kPraiseEnglish : Station2::kPraiseVietnamese;
        const auto& callTable = c.english ? Station2::kCallEnglish : Station2::kCallVietnamese;
        for (const std::string& p : praise)
            EXPECT_NE(std::find(praiseTable.begin(), praiseTable.end(), p), praiseTable.end())
                << c.language << ": " << p;
        for (const std::string& p : call)
            EXPECT_NE(std::find(callTable.begin(), callTable.end(), p), callTable.end())
                << c.language << ": " << p;
        // More than two different lines in ten stops shows that the text is drawn anew and isn't
        // always the same entry.
        EXPECT_GT(praise.size(), 2u);
        EXPECT_GT(call.size(), 2u);
    }
}

TEST_F(Station2Test, ThePassengerWalksFromTheCarToTheStationAndFades) {
    Make("Untagged");
    double t0 = Enter();
    ASSERT_GT(t0, 0);
    Ref<GameObject> passenger = engine.scene().Find("Passenger3");
    ASSERT_TRUE(passenger);
    ExpectNear(passenger->transform().position(), Road(), 0.05f, "gets out at the car");
    auto* sprite = passenger->GetComponent<SpriteRenderer>();
    // Just before the cash sound the figure is still fully opaque, so the fade can't have begun
    // with the walk.
    RunUntil(t0, Station2::kCashTime - 0.05);
    EXPECT_EQ(sprite->color.a, 1);
    Vec3 half = passenger->transform().position();
    EXPECT_GT(half.y, Road().y + 0.5f * kKerb) << "well on the way to the kerb";
    // Faded out by the time it is removed.
    RunUntil(t0, Station2::kRemoveTime - 0.02);
    // Stopping slightly before the removal keeps the figure alive; its sprite pointer may be read
    // only while this holds.
    ASSERT_TRUE(passenger);
    EXPECT_LT(sprite->color.a, 0.15f);
}

}  // namespace
