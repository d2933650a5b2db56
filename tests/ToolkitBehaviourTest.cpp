// The small scene behaviours: movers, spinner, timed removal, groups, the master canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/AutoRotate.h"
#include "toolkit/DestroyByTime.h"
#include "toolkit/Group.h"
#include "toolkit/MasterCanvasInstance.h"
#include "toolkit/MoveUD.h"

namespace {

// Steps the engine by sixtieths of a second on virtual clocks and checks where the small
// behaviours have left their objects, so the results do not hang on real time. MakeMover builds
// the scene for the MoveUD tests and X reads the mover's place back. Tests on the fixture share
// the setup of TestRun; the back-and-forth ones make an Engine of their own and read Time::time()
// as the time since it began. Times are checked to within a frame or two, because a change shows
// only after a whole frame.
constexpr double kFrame = 1.0 / 60;

// Builds two markers and a mover under one parent. The fields are set after AddComponent, so the
// mover can rely on them only from its first frame on. The parent's offset of 100 makes a mover
// that mixes up world and local positions miss by far.
MoveUD* MakeMover(Engine& engine, Vec3 a, Vec3 b, float speed, bool repeatable) {
    GameObject* parent = engine.scene().CreateObject("parent");
    parent->transform().localPosition = {100, 100, 0};  // local positions are what count
    GameObject* start = engine.scene().CreateObject("start", &parent->transform());
    GameObject* end = engine.scene().CreateObject("end", &parent->transform());
    start->transform().localPosition = a;
    end->transform().localPosition = b;
    GameObject* obj = engine.scene().CreateObject("mover", &parent->transform());
    auto* m = obj->AddComponent<MoveUD>();
    m->startPos = start;
    m->endPos = end;
    m->speed = speed;
    m->repeatable = repeatable;
    return m;
}

// Local on purpose: the world position would be 100 more under MakeMover's parent.
float X(Component* c) {
    return c->transform().localPosition.x;
}

class ToolkitBehaviour : public ::testing::Test {
  protected:
    TestRun run;
    // Refers into run, so it must stay declared after it.
    Engine& engine = run.engine();
};

// A distance of 5 at speed 2 takes 2.5 seconds. The loop runs for 5, so its second half checks
// that the mover neither overshoots nor turns back.
TEST_F(ToolkitBehaviour, OneWayMoverTravelsAtItsSpeedAndStaysOnTheEnd) {
    MoveUD* m = MakeMover(engine, {0, 0, 0}, {5, 0, 0}, 2, false);
    engine.Frame(kFrame);
    // Read only after a frame has run, and used as the origin of the elapsed time so that the
    // first frame's own length does not count.
    const float t0 = m->startTime;
    EXPECT_EQ(m->totalDistance, 5.0f);
    bool arrived = false;
    for (int i = 0; i < 60 * 5; ++i) {
        engine.Frame(kFrame);
        const float elapsed = Time::time() - t0;
        // Nothing is checked between 2.49 and just over 2.5 seconds, where float rounding of the
        // time may put the arrival on either side.
        if (elapsed < 2.49f) {
            EXPECT_NEAR(X(m), 2 * elapsed, 1e-4) << elapsed;
            EXPECT_LT(X(m), 5);
        }
        if (elapsed >= 2.5f + 1e-4f) {
            EXPECT_EQ(X(m), 5.0f) << elapsed;
            arrived = true;
        }
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(m->transform().localPosition, (Vec3{5, 0, 0}));
}

// With both markers in one place the distance is 0, and a share of the way computed as 0 / 0 would
// be NaN. The exact comparison would catch that, since NaN equals nothing.
TEST_F(ToolkitBehaviour, OneWayMoverWithCoincidentMarkersStaysOnItsStart) {
    MoveUD* m = MakeMover(engine, {3, 4, 0}, {3, 4, 0}, 2, false);
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    EXPECT_EQ(m->transform().localPosition, (Vec3{3, 4, 0}));
}

// A leg lasts 3 / speed seconds: at speed 2 both a distance of 2 and one of 0.5 take 1.5. The
// speed is thus a rate of legs, unlike in the one-way mode, where it is units per second.
TEST(ToolkitMoveUD, BackAndForthLegsTakeThreeSecondsOverSpeedWhateverTheDistance) {
    struct Case {
        float speed, distance, legSeconds;
    };
    for (Case c : {Case{1, 2, 3}, Case{1, 40, 3}, Case{2, 2, 1.5f}, Case{2, 0.5f, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " distance " << c.distance);
        Engine engine;
        engine.SetVirtualClock(true);
        MoveUD* m = MakeMover(engine, {1, 0, 0}, {1 + c.distance, 0, 0}, c.speed, true);
        // Computed just like the marker's position, so the comparison with == below is exact.
        const float a = 1, b = 1 + c.distance;
        float atEnd = -1, backAtStart = -1, halfway = -1;
        // Stops at the return to the start, or after the time of three legs. A moment that was
        // never seen stays -1 and fails the checks after the loop.
        while (Time::time() < 3 * c.legSeconds && backAtStart < 0) {
            engine.Frame(kFrame);
            const float x = X(m), t = Time::time();
            // Only the first crossing on the way out counts; on the way back x passes the middle
            // again.
            if (atEnd < 0 && halfway < 0 && x >= (a + b) / 2) halfway = t;
            if (atEnd < 0 && x == b) atEnd = t;
            if (atEnd >= 0 && backAtStart < 0 && x == a) backAtStart = t;
            if (atEnd < 0) {
                EXPECT_LE(x, b);
            }
        }
        // Constant speed, landing exactly on each marker; the next leg starts at once.
        EXPECT_NEAR(halfway, c.legSeconds / 2, 1.01 * kFrame);
        // Arrival is seen at the end of a frame, so it may be up to one frame late; the return
        // allows two, one for each leg.
        EXPECT_NEAR(atEnd, c.legSeconds, 1.01 * kFrame);
        EXPECT_NEAR(backAtStart, 2 * c.legSeconds, 2.01 * kFrame);
    }
}

TEST(ToolkitMoveUD, BackAndForthReadsTheMarkersAfreshEachLeg) {
    Engine engine;
    engine.SetVirtualClock(true);
    MoveUD* m = MakeMover(engine, {0, 0, 0}, {1, 0, 0}, 2, true);
    while (X(m) != 1.0f && Time::time() < 5) engine.Frame(kFrame);
    // Moved while the mover stands on the end marker. At speed 2 a leg takes 1.5 seconds, so the
    // way back, now 4 long instead of 1, must still end 3 seconds after the start.
    m->startPos->transform().localPosition = {-3, 0, 0};
    while (X(m) > -3.0f && Time::time() < 5) engine.Frame(kFrame);
    EXPECT_EQ(X(m), -3.0f);
    EXPECT_NEAR(Time::time(), 3.0f, 2.01 * kFrame);
}

// The rate is 45 degrees a second. After 14 seconds that makes 630 degrees, which is kept as 630 -
// 360 = 270.
TEST_F(ToolkitBehaviour, AutoRotateTurnsNinetyDegreesInTwoSeconds) {
    auto* r = engine.scene().CreateObject("spinner")->AddComponent<AutoRotate>();
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    EXPECT_NEAR(r->transform().localRotation, 90.0f, 1e-3);
    for (int i = 0; i < 720; ++i) engine.Frame(kFrame);
    // Twelve more seconds: 540 degrees, kept within one turn.
    EXPECT_NEAR(r->transform().localRotation, 270.0f, 1e-2);
}

TEST_F(ToolkitBehaviour, DestroyByTimeRemovesItsObjectOneSecondAfterItsFirstFrame) {
    GameObject* effect = engine.scene().CreateObject("effect");
    engine.scene().CreateObject("spark", &effect->transform());
    effect->AddComponent<DestroyByTime>();
    // Turns false once the object is destroyed, where the plain pointer would dangle. The limit of
    // 200 frames keeps the loop from running forever if the removal never comes.
    Ref<GameObject> ref = effect;
    int frames = 0;
    while (ref && frames < 200) {
        engine.Frame(kFrame);
        ++frames;
    }
    EXPECT_FALSE(ref);
    EXPECT_NEAR(Time::time(), 1.0f, 1.01 * kFrame);
    EXPECT_EQ(engine.scene().Find("spark"), nullptr);
}

// Show sets each listed object on or off by its name, so both cars appear together and a name that
// nobody has hides them all.
TEST_F(ToolkitBehaviour, GroupShowsTheObjectsOfThatNameAndHidesTheRest) {
    Group g;
    std::vector<GameObject*> objs;
    for (const char* n : {"Car", "Bus", "Car", "Truck"}) {
        objs.push_back(engine.scene().CreateObject(n));
        g.enemyImagesObjects.push_back(objs.back());
    }
    g.Show("Car");
    EXPECT_EQ((std::vector<bool>{objs[0]->activeSelf(), objs[1]->activeSelf(),
                                 objs[2]->activeSelf(), objs[3]->activeSelf()}),
              (std::vector<bool>{true, false, true, false}));
    g.Show("car");  // names match exactly
    g.Show("Plane");
    for (GameObject* o : objs) EXPECT_FALSE(o->activeSelf());
    // The frame after Destroy lets the removal take place. From then on objs[1] dangles and must
    // not be read; the group's own entry only counts as dead.
    Destroy(objs[1]);
    engine.Frame(kFrame);
    g.Show("Bus");  // a dead entry is skipped
    EXPECT_FALSE(objs[0]->activeSelf());
}

// The instance is registered as soon as the component is added, with no frame run. Reset lays out
// the listed screens, and Center shifts the whole grid: screen 4 goes from (25.5, -15) to the
// middle, which leaves screen 0 at (-25.5, 15). The depth of 90 stays.
TEST_F(ToolkitBehaviour, MasterCanvasLaysScreensOnAGridAndCentresTheChosenOne) {
    auto* master = engine.scene().CreateObject("master")->AddComponent<MasterCanvasInstance>();
    EXPECT_EQ(MasterCanvasInstance::_instance.get(), master);
    EXPECT_EQ(MasterCanvasInstance::Instance(), master);
    std::vector<RectTransform*> screens;
    for (int i = 0; i < 5; ++i) {
        screens.push_back(engine.scene()
                              .CreateObject("screen" + std::to_string(i))
                              ->AddComponent<RectTransform>());
        master->screens.push_back(screens.back());
    }
    master->Reset();
    EXPECT_EQ(screens[4]->transform().position(), (Vec3{25.5f, -15, 90}));
    master->Center(screens[4]);
    EXPECT_EQ(screens[4]->transform().position(), (Vec3{0, 0, 90}));
    EXPECT_EQ(screens[0]->transform().position(), (Vec3{-25.5f, 15, 90}));

    // Not in the screens list, so AutoCenter must not take it as the current one.
    auto* stranger = engine.scene().CreateObject("stranger")->AddComponent<RectTransform>();
    master->AutoCenter(stranger);
    EXPECT_EQ(master->currentTransform.get(), nullptr);
    // Spoilt beforehand, so that the check for a scale of one shows that AutoCenter resets it.
    screens[2]->transform().localScale = {2, 2, 2};
    master->AutoCenter(screens[2]);
    EXPECT_EQ(master->currentTransform.get(), screens[2]);
    EXPECT_EQ(screens[2]->transform().localScale, Vec3::one());
    EXPECT_EQ(screens[2]->offsetMin(), (Vec2{0, 0}));
    EXPECT_EQ(screens[2]->offsetMax(), (Vec2{0, 0}));
    // Switching to automatic also lets go of the screen chosen before.
    master->SetAuto(true);
    EXPECT_TRUE(master->auto_);
    EXPECT_EQ(master->currentTransform.get(), nullptr);
}

}  // namespace
