// The helper library: rounding, indices and their log lines, number text, text, lists, offsets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/_Color.h"
#include "toolkit/_F.h"
#include "toolkit/__Color.h"

namespace {

// Runs the toolkit helpers through tables of inputs and expected results, with the values at ties,
// wraps and limits spelled out. LogLines listens to an engine's trace and keeps the text of its
// "log" lines, so a test can check a helper's complaint together with its return value. The engine
// must exist first, and since the listener holds the address of its LogLines, that object has to
// stay in place while the engine emits. Tests on text, colours and angles call the helpers without
// an engine.
struct LogLines {
    explicit LogLines(Engine& engine) {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") lines.push_back(line["text"].get<std::string>());
        });
    }
    QuietLog quiet;
    std::vector<std::string> lines;
};

TEST(ToolkitRounding, ToIntegers) {
    struct Case {
        const char* op;
        float num;
        int expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2. Adding 0.5 and
    // cutting would fail at 8388609 too, since floats of that size are 1 apart and the sum lands
    // on 8388610. Results beyond int stop at INT_MAX or INT_MIN.
    const Case cases[] = {
        {"up", 2.0001f, 3},
        {"up", -0.5f, 0},
        {"up", 2.0f, 2},
        {"down", -0.5f, -1},
        {"down", 2.9999f, 2},
        {"round", 0.5f, 0},
        {"round", 1.5f, 2},
        {"round", -1.5f, -2},
        {"round", 2.5f, 2},
        {"round", 3.5f, 4},
        {"round", -2.5f, -2},
        {"round", 2.4f, 2},
        {"round", -2.6f, -3},
        {"round", 0.49999997f, 0},  // x + 0.5 rounds up in float
        {"round", -0.49999997f, 0},
        {"round", 8388609.0f, 8388609},
        {"round", 1e10f, INT_MAX},
        {"round", -1e10f, INT_MIN},
        {"up", nan, 0},
    };
    for (const Case& c : cases) {
        const std::string op = c.op;
        const int got = op == "up"     ? _F::Roundup(c.num)
                        : op == "down" ? _F::Rounddown(c.num)
                                       : _F::Round(c.num);
        EXPECT_EQ(got, c.expected) << op << " " << c.num;
    }
}

// The second argument is the number of decimals, and a negative one rounds left of the point: 1250
// with -2 is 12.5 hundreds, a tie that goes to the even 12, so 1200. Rounddown heads for minus
// infinity, which takes -1.21 to -1.3. Equality is exact, so a result must be the very float the
// literal names.
TEST(ToolkitRounding, ToDigits) {
    EXPECT_EQ(_F::Round(1.25f, 1), 1.2f);
    EXPECT_EQ(_F::Round(1.35f, 1), 1.4f);
    EXPECT_EQ(_F::Round(0.125f, 2), 0.12f);
    EXPECT_EQ(_F::Round(-0.125f, 2), -0.12f);
    EXPECT_EQ(_F::Roundup(1.21f, 1), 1.3f);
    EXPECT_EQ(_F::Rounddown(1.29f, 1), 1.2f);
    EXPECT_EQ(_F::Rounddown(-1.21f, 1), -1.3f);
    EXPECT_EQ(_F::Round(1250.0f, -2), 1200.0f);
    EXPECT_EQ(_F::Round(7.5f, 0), 8.0f);
}

TEST(ToolkitIndices, NextAndPrevWrapAndLogTheirFaults) {
    Engine engine;
    LogLines logs(engine);
    struct Case {
        bool next;
        int index, count, expected;
        std::vector<std::string> lines;
    };
    // NextIndex answers 0 for an index outside the range and logs why, while the ordinary wrap
    // from 4 to 0 is silent. PrevIndex gives count - 1 for an index of 0 or less. With a negative
    // count two of its checks can fire in one call, and their order is part of the expectation.
    const Case cases[] = {
        {true, 0, 5, 1, {}},
        {true, 4, 5, 0, {}},
        {true, 5, 5, 0, {"NextIndex: index == count"}},
        {true, 6, 5, 0, {"NextIndex: index > count"}},
        {true, -1, 5, 0, {"NextIndex: index < 0"}},
        {false, 0, 5, 4, {}},
        {false, 3, 5, 2, {}},
        {false, 7, 5, 6, {}},  // a positive index just steps back
        {false, -1, 5, 4, {"PrevIndex: index <= -1"}},
        {false, -1, -1, -2, {"PrevIndex: index == count", "PrevIndex: index <= -1"}},
        {false, -1, -3, -4, {"PrevIndex: index > count", "PrevIndex: index <= -1"}},
    };
    for (const Case& c : cases) {
        // The listener only appends, so lines of an earlier case would otherwise count against
        // this one.
        logs.lines.clear();
        const int got = c.next ? _F::NextIndex(c.index, c.count) : _F::PrevIndex(c.index, c.count);
        EXPECT_EQ(got, c.expected)
            << (c.next ? "Next" : "Prev") << "(" << c.index << ", " << c.count << ")";
        EXPECT_EQ(logs.lines, c.lines) << (c.next ? "Next" : "Prev") << "(" << c.index << ")";
    }
}

// The result takes the sign of count, unlike the % operator: -6 over 5 is 4, where % gives -1, and
// 3 over -5 is -2. A count of 0 yields 0 instead of a division by zero.
TEST(ToolkitIndices, IndexWrapsLikeFloorModulo) {
    struct Case {
        int index, count, expected;
    };
    for (Case c : {Case{-1, 5, 4}, Case{5, 5, 0}, Case{7, 5, 2}, Case{-6, 5, 4}, Case{3, 5, 3},
                   Case{3, -5, -2}, Case{3, 0, 0}})
        EXPECT_EQ(_F::Index(c.index, c.count), c.expected) << c.index << " " << c.count;
}

TEST(ToolkitIndices, TwoBoolSwitcher) {
    struct Case {
        bool a, b, last;
        bool a2, b2, last2;
    };
    // Afterwards exactly one of a and b is true and last equals a. If they already differ they
    // stay as they are; if they are equal, the side opposite to last wins, so true, true with last
    // true becomes false, true, false.
    const Case cases[] = {
        {true, true, true, false, true, false},   {false, false, true, false, true, false},
        {true, true, false, true, false, true},   {false, false, false, true, false, true},
        {true, false, false, true, false, true},  {true, false, true, true, false, true},
        {false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        bool a = c.a, b = c.b, last = c.last;
        _F::TwoBoolSwitcher(a, b, last);
        EXPECT_EQ((std::vector<bool>{a, b, last}), (std::vector<bool>{c.a2, c.b2, c.last2}))
            << c.a << c.b << c.last;
    }
}

// Groups in the other direction, to show the current locale is what counts.
struct DotsAndIndianGroups : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    // Group sizes are read from the right and the last one repeats: three digits, then twos, which
    // makes 1234567 into 12.34.567.
    std::string do_grouping() const override { return "\3\2"; }
};

TEST(ToolkitText, AddCommaGroupsWithTheCurrentLocale) {
    EXPECT_EQ(_F::AddComma(0), "0");
    EXPECT_EQ(_F::AddComma(999), "999");
    EXPECT_EQ(_F::AddComma(1000), "1,000");
    EXPECT_EQ(_F::AddComma(1234567), "1,234,567");
    EXPECT_EQ(_F::AddComma(-1234), "-1,234");
    // INT_MIN has no positive counterpart in int, so negating it before grouping would overflow.
    EXPECT_EQ(_F::AddComma(INT_MIN), "-2,147,483,648");
    // The new locale owns the facet and deletes it. The global locale belongs to the whole
    // process, so the old one is kept to be put back for the tests that follow.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new DotsAndIndianGroups));
    EXPECT_EQ(_F::AddComma(1234567), "12.34.567");
    std::locale::global(previous);
}

TEST(ToolkitText, LeftAndMidCountCharacters) {
    struct Case {
        bool left;
        std::string value;
        int start, max;
        std::string expected;
    };
    // Lengths and starts count characters, not UTF-8 bytes, so an accented letter is never cut in
    // half. A negative max or a start past the end gives an empty string, and a max beyond the end
    // takes what is left. The start is not used in the Left rows.
    const Case cases[] = {
        {true, "abc", 0, 5, "abc"},     {true, "", 0, 0, ""},
        {true, "", 0, -3, ""},          {true, "abcdef", 0, 3, "abc"},
        {true, "abc", 0, -1, ""},       {true, "Hà Nội", 0, 4, "Hà N"},
        {false, "abcdef", 2, 3, "cde"}, {false, "abc", 1, 5, "abc"},
        {false, "abcdef", 4, 3, "ef"},  {false, "abcdef", 9, 3, ""},
        {false, "Hà Nội", 3, 2, "Nộ"},
    };
    for (const Case& c : cases) {
        const std::string got =
            c.left ? _F::Left(c.value, c.max) : _F::Mid(c.value, c.start, c.max);
        EXPECT_EQ(got, c.expected) << (c.left ? "Left" : "Mid") << "(" << c.value << ")";
    }
}

TEST(ToolkitMisc, ClearNullDropsNullAndDeadEntriesInOrder) {
    Engine engine;
    GameObject* a = engine.scene().CreateObject("a");
    GameObject* b = engine.scene().CreateObject("b");
    GameObject* c = engine.scene().CreateObject("c");
    std::vector<Ref<GameObject>> refs{a, nullptr, b, c, nullptr};
    Destroy(b);
    // Destroy only requests; the frame carries it out, leaving the second kind of entry to drop: a
    // Ref whose object is gone.
    engine.Frame(1.0 / 60);
    _F::ClearNull(refs);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].get(), a);
    EXPECT_EQ(refs[1].get(), c);

    int x = 1, y = 2;
    std::vector<int*> raw{nullptr, &x, nullptr, &y};
    _F::ClearNull(raw);
    EXPECT_EQ(raw, (std::vector<int*>{&x, &y}));
}

TEST(ToolkitMisc, RandWithAChanceAboveOneLogsAndAlwaysHits) {
    Engine engine;
    LogLines logs(engine);
    EXPECT_TRUE(_F::Rand(1.5f));
    EXPECT_EQ(logs.lines, std::vector<std::string>{"_percent > 1"});
    for (int i = 0; i < 200; ++i) {
        // A chance of 0 must miss on every draw, even on a draw of 0, hence the many repeats.
        EXPECT_FALSE(_F::Rand(0.0f));
        float r = _F::Rand();
        EXPECT_TRUE(r >= 0 && r <= 1);
    }
}

TEST(ToolkitLayout, ZeroAndOffsetSettersMoveTheEdges) {
    Engine engine;
    GameObject* canvas = engine.scene().CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = engine.scene().CreateObject("panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    _F::SetLeft(rt, 10);
    _F::SetBottom(rt, 20);
    _F::SetRight(rt, 30);
    _F::SetTop(rt, 40);
    // With the anchors stretched over the parent, the offsets are distances from its edges. Right
    // and top are given as insets and stored negated, so the width loses 10 + 30 and the height 20
    // + 40.
    EXPECT_EQ(rt->offsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt->offsetMax(), (Vec2{-30, -40}));
    UIRect r = rt->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.w, Canvas::kWidth - 40);
    EXPECT_FLOAT_EQ(r.h, Canvas::kHeight - 60);
    _F::Zero(rt);
    r = rt->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.w, Canvas::kWidth);
    EXPECT_FLOAT_EQ(r.h, Canvas::kHeight);
    _F::Zero(nullptr);
}

TEST(ToolkitColor, TheColoursTheGameUsesHaveTheirValues) {
    struct Case {
        const char* name;
        Color got, expected;
    };
    const Case cases[] = {
        {"_Color.white", _Color::white, {1, 1, 1, 1}},
        {"__Color.white", __Color::white, {1, 1, 1, 1}},
        {"_Color.dark_gray", _Color::dark_gray, {0.25f, 0.25f, 0.25f, 1}},
        {"__Color.dark_gray", __Color::dark_gray, {0.25f, 0.25f, 0.25f, 1}},
        {"yellow", __Color::yellow, {1, 0.92156863f, 0.015686275f, 1}},
        {"brown", __Color::brown, {0.375f, 0.1875f, 0, 1}},
        {"orange", __Color::orange, {1, 0.5f, 0, 1}},
        {"banana_green", __Color::banana_green, {0.75f, 1, 0, 1}},
        {"dark_cyan", __Color::dark_cyan, {0, 0.5f, 0.5f, 1}},
        {"dark_magenta", __Color::dark_magenta, {0.5f, 0, 0.5f, 1}},
        {"dark_rose", __Color::dark_rose, {0.5f, 0, 0.25f, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
    // The alpha helpers keep red, green and blue and replace only the fourth channel.
    EXPECT_EQ(__Color::Alpha(__Color::orange, 0.3f), (Color{1, 0.5f, 0, 0.3f}));
    EXPECT_EQ(__Color::AlphaHalf(__Color::white).a, 0.5f);
    EXPECT_EQ(__Color::AlphaZero(__Color::white).a, 0.0f);
    EXPECT_EQ(__Color::AlphaMax(__Color::clear), (Color{0, 0, 0, 1}));
}

TEST(ToolkitMisc, DirectionsAndAngles) {
    EXPECT_EQ(_F::ReverseVectorX({2, 3}), (Vec2{-2, 3}));
    // True turns the vector clockwise, (x, y) to (y, -x); false turns it counter-clockwise.
    EXPECT_EQ(_F::CalculatePerpendicularVector({2, 3}, true), (Vec2{3, -2}));
    EXPECT_EQ(_F::CalculatePerpendicularVector({2, 3}, false), (Vec2{-3, 2}));
    EXPECT_EQ(_F::CalculateVector(Vec3{1, 1, 0}, Vec3{4, -1, 5}), (Vec2{3, -2}));
    Vec2 up = _F::CalculateVector(90.0f);
    EXPECT_NEAR(up.x, 0, 1e-6);
    EXPECT_NEAR(up.y, 1, 1e-6);
    // Angles are signed degrees from the x axis, whatever the length: straight down is -90, not
    // 270.
    EXPECT_NEAR(_F::CalculateAngle(Vec2{-1, 0}), 180, 1e-4);
    EXPECT_NEAR(_F::CalculateAngle(Vec2{0, -2}), -90, 1e-4);
}

}  // namespace
