// Presses through the engine's input path: topmost element, lost presses, the canvas rectangle.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"

namespace {

// Feeds touches into the input queue and checks which button clicks. SetUp builds one canvas;
// MakeButton places buttons on it by their centres, in the same coordinates the touches use.
// Queued touches take effect only when Frame() runs, so a test queues first, then steps, then
// looks at the click counters.
class UIEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetVirtualClock(true);
        canvas = engine.scene().CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();  // default 100 x 100: the canvas must ignore it
        canvas->AddComponent<Canvas>();
    }
    Button* MakeButton(const std::string& name, Vec2 centre, Vec2 size) {
        GameObject* o = engine.scene().CreateObject(name, &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors sit at the parent's origin corner, so sizeDelta is the button's actual size
        // and does not depend on the canvas size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = size;
        o->transform().localPosition = {centre.x, centre.y, 0};
        o->AddComponent<RaycastArea>();
        return o->AddComponent<Button>();
    }
    void Frame() { engine.Frame(1.0 / 60); }
    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(UIEvents, ACanvasCoversThePictureWhateverItsOwnLayoutSays) {
    UIRect r = canvas->rectTransform()->WorldRect();
    EXPECT_EQ(r.w, Canvas::kWidth);
    EXPECT_EQ(r.h, Canvas::kHeight);
    // The rectangle is given by its low corner: a centre of 650, 1200 less half of 100 gives 600
    // and 1150.
    Button* b = MakeButton("ButtonCorner", {650, 1200}, {100, 100});
    UIRect br = b->gameObject()->rectTransform()->WorldRect();
    EXPECT_EQ(br.x, 600);
    EXPECT_EQ(br.y, 1150);
}

TEST_F(UIEvents, APressLostWithTheFocusReleasesWithoutAClick) {
    Button* b = MakeButton("ButtonBuy", {360, 640}, {200, 100});
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    Input::QueueDown({360, 640});
    Frame();
    EXPECT_TRUE(engine.ui().pressed());
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a press on a button holds no car";
    // Ends the touch without an up event, which is why the button is released but does not click.
    Input::ReleaseAll();  // a phone call comes in
    Frame();
    EXPECT_FALSE(engine.ui().pressed());
    EXPECT_EQ(clicks, 0);
    // The same press released normally clicks.
    Input::QueueDown({360, 640});
    // Down and up are handled in order within one frame, so even the shortest tap counts as a
    // click.
    Input::QueueUp({360, 640});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, OnlyOneTouchIsTracked) {
    Button* a = MakeButton("ButtonA", {200, 640}, {100, 100});
    Button* b = MakeButton("ButtonB", {500, 640}, {100, 100});
    int ca = 0, cb = 0;
    a->AddListener([&] { ++ca; });
    b->AddListener([&] { ++cb; });
    Input::QueueDown({200, 640});
    Input::QueueDown({500, 640});  // a second finger: ignored
    // Lifts the first finger over its own button, which completes that click even though another
    // touch came in between.
    Input::QueueUp({200, 640});
    Frame();
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(cb, 0);
}

}  // namespace
