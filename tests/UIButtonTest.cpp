// Presses and clicks through the engine's UI events with the widgets: what gets the tap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Each test lays out a few widgets, queues pointer presses and releases in Input, then steps the
// engine so that its UI events handle them. Results arrive in two lists: clicks_ is filled by the
// listener that NewButton adds to a button, taps_ by the "tap" lines of the engine's trace, which
// name what took the press. Input has to be queued before the frame meant to handle it, and a test
// checks its lists after that frame.
class UIButton : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas_ = NewCanvas("Canvas", 0);
        engine_.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "tap") taps_.push_back(line["target"].get<std::string>());
        });
    }
    GameObject* NewCanvas(const char* name, int order) {
        GameObject* c = engine_.scene().CreateObject(name);
        auto* rt = c->AddComponent<RectTransform>();
        // Anchors at opposite corners with no extra size stretch the canvas over its whole parent
        // area, so element positions can be given in screen units.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    GameObject* Element(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o =
            engine_.scene().CreateObject(name, &(parent ? parent : canvas_)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors on the parent's (0,0) corner, sizeDelta is the full size and the
        // position counts from that corner. Without a parent argument, that is the corner of
        // canvas_.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(centre);
        return o;
    }
    // A button with an image, counting its clicks under its name.
    Button* NewButton(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = Element(name, centre, size, parent);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        // The listener keeps its own copy of the name, so it doesn't depend on the caller's
        // pointer staying valid.
        std::string n = name;
        b->AddListener([this, n] { clicks_.push_back(n); });
        return b;
    }
    // Press and release go into separate frames, so the button is already held when the release
    // comes.
    void Tap(Vec2 down, Vec2 up) {
        Input::QueueDown(down);
        engine_.Frame(1.0 / 60);
        Input::QueueUp(up);
        engine_.Frame(1.0 / 60);
    }
    void Tap(Vec2 p) { Tap(p, p); }

    TestRun run_;
    // Bound from run_, so run_ must stay declared above it: members are initialised in declaration
    // order.
    Engine& engine_ = run_.engine();
    GameObject* canvas_ = nullptr;
    std::vector<std::string> clicks_, taps_;
};

TEST_F(UIButton, TopmostOfOverlappingButtonsGetsTheClick) {
    // Below spans x 200 to 400 and Above 300 to 500: x = 350 hits both and goes to the later one,
    // x = 220 hits Below alone.
    NewButton("Below", {300, 600}, {200, 200});
    NewButton("Above", {400, 600}, {200, 200});
    Tap({350, 600});
    Tap({220, 600});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(UIButton, HigherCanvasWinsWhateverTheCreationOrder) {
    GameObject* top = NewCanvas("Top", 5);
    NewButton("OnTop", {360, 640}, {100, 100}, top);
    NewButton("OnBase", {360, 640}, {100, 100});
    Tap({360, 640});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"OnTop"}));
}

TEST_F(UIButton, LabelOfAButtonPassesThePressToIt) {
    Button* b = NewButton("ButtonStart", {360, 640}, {300, 120});
    // Placed relative to the button: (150, 60) is the middle of 300 by 120, so the label covers
    // the button completely and every tap on it lands on text.
    Element("Label", {150, 60}, {300, 120}, b->gameObject())
        ->AddComponent<Text>()
        ->SetText("START");
    Tap({360, 640});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"ButtonStart"}));
    EXPECT_EQ(taps_, (std::vector<std::string>{"ButtonStart"}));
}

TEST_F(UIButton, BlockingLayerSwallowsThePress) {
    NewButton("Under", {360, 640}, {200, 200});
    // Centred on (360, 640), this size covers x 0 to 720 and y 0 to 1280, including the whole
    // button.
    GameObject* blocker = Element("Blocker", {360, 640}, {720, 1280});
    blocker->AddComponent<RaycastArea>();
    Tap({360, 640});
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(taps_, (std::vector<std::string>{"blocked"}));
    // Gone, the button below reacts again.
    blocker->SetActive(false);
    Tap({360, 640});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Under"}));
}

TEST_F(UIButton, NonInteractableButtonIgnoresPressesAndStillCoversWhatIsBelow) {
    NewButton("Under", {360, 640}, {200, 200});
    Button* locked = NewButton("Locked", {360, 640}, {200, 200});
    locked->interactable = false;
    // Press and release are queued by hand here to look at the button while the finger is still
    // down.
    Input::QueueDown({360, 640});
    engine_.Frame(1.0 / 60);
    EXPECT_FALSE(locked->pressed());
    Input::QueueUp({360, 640});
    engine_.Frame(1.0 / 60);
    EXPECT_TRUE(clicks_.empty());
    locked->interactable = true;
    Tap({360, 640});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Locked"}));
}

TEST_F(UIButton, ClickOnlyWhenPressedAndReleasedInside) {
    struct Case {
        Vec2 down, up;
        bool click;
    };
    // The button spans x 260 to 460 and y 540 to 740, so x = 600 is outside it.
    const Case cases[] = {
        {{360, 640}, {360, 640}, true},
        {{300, 600}, {420, 680}, true},   // slid but stayed inside
        {{360, 640}, {600, 640}, false},  // slid off before letting go
        {{600, 640}, {360, 640}, false},  // pressed elsewhere, released on it
    };
    Button* b = NewButton("ButtonPlay", {360, 640}, {200, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "down " << c.down.x << " up " << c.up.x);
        clicks_.clear();
        Tap(c.down, c.up);
        EXPECT_EQ(clicks_.size(), c.click ? 1u : 0u);
        EXPECT_FALSE(b->pressed());
    }
}

TEST_F(UIButton, PressedLookLastsWhileHeldAndEndsWithAHiddenButton) {
    Button* b = NewButton("ButtonHold", {360, 640}, {200, 200});
    Input::QueueDown({360, 640});
    engine_.Frame(1.0 / 60);
    EXPECT_TRUE(b->pressed());
    engine_.Frame(1.0 / 60);
    EXPECT_TRUE(b->pressed());
    // A screen hidden and shown again under the finger must not come back looking pressed.
    b->gameObject()->SetActive(false);
    // No frame runs between hiding and showing, so the pressed state has to be cleared by the
    // deactivation itself, not by a later update.
    b->gameObject()->SetActive(true);
    EXPECT_FALSE(b->pressed());
    Input::QueueUp({360, 640});
    engine_.Frame(1.0 / 60);
    EXPECT_FALSE(b->pressed());
}

TEST_F(UIButton, ListenerMayAddListenersAndDestroyTheButton) {
    Button* b = NewButton("ButtonOnce", {360, 640}, {200, 200});
    int late = 0;
    // Runs after the counting listener from NewButton. It grows the listener list and destroys the
    // button while the click is still being delivered, so delivery has to cope with both.
    b->AddListener([&] {
        b->AddListener([&] { ++late; });
        Destroy(b->gameObject());
    });
    Tap({360, 640});
    EXPECT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(late, 0);  // added during the click: not part of it
    // The destruction has been carried out by the end of the tap's second frame, so b must not be
    // used from here on.
    EXPECT_EQ(engine_.scene().Find("ButtonOnce"), nullptr);
}

}  // namespace
