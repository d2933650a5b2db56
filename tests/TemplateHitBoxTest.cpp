// The box a traffic car is hit by, read from its template before any such car is made: the same
// box as on the car itself for every shipped traffic template, and no box where the template is
// not plain enough to read.
#include "bot/TemplateHitBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "bot/OrientedBox.h"
#include "engine/physics/Collider2D.h"

namespace {

// The boxes compared have been placed near 100, turned and turned back in floats, where one step
// is already about 0.000008, so exact equality would fail on rounding alone.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

class TemplateHitBoxContent : public RealContentTest {};

// Works out the box a second way, from the live collider of a car that was really made, and
// compares it with what Read finds in the template.
TEST_F(TemplateHitBoxContent, EveryShippedTrafficCarHasTheBoxItsTemplateSays) {
    int read = 0;
    for (const auto& [name, unit] : db.templates()) {
        if (name.find("Traffic") == std::string::npos && name != "StreamBus" && name != "Train")
            continue;
        SCOPED_TRACE(name);
        // Made turned somewhere: its first solid traffic box, as the car's own frame sees it
        // (cars that only pass by, as on an overpass, have none).
        const float turn = 30;
        // Neither at the origin nor straight, so a box measured in the world's frame instead of
        // the car's would not match.
        GameObject* car = Instantiate(&ContentDb::Ready(*unit), {100, 50, 0}, turn);
        std::vector<BoxCollider2D*> boxes;
        car->GetComponentsInChildren(boxes);
        BoxCollider2D* hit = nullptr;
        // Keeps the first match and passes over the rest, since a car can have several boxes.
        for (BoxCollider2D* b : boxes)
            if (!hit && !b->isTrigger &&
                (b->gameObject()->CompareTag("Obstacle") || b->gameObject()->CompareTag("Obstacle_AI")))
                hit = b;
        if (!hit) continue;
        TemplateHitBox box;
        ASSERT_TRUE(TemplateHitBox::Read(unit.get(), &box));
        ++read;
        const Vec3 scale = hit->transform().lossyScale(), at = hit->transform().position();
        // Scaled but not turned: this is the offset along the car's own axes.
        const Vec2 offset{hit->offset.x * scale.x, hit->offset.y * scale.y};
        // Goes from the world back to the car's frame: take off the car's position, add the offset
        // as turned in the world, then turn it all back by 30 degrees. If the box sits on an
        // object at the car's origin, the first part is zero and the centre equals the offset.
        const Vec2 centre = TurnDegrees(Vec2{at.x - 100, at.y - 50} + TurnDegrees(offset, turn), -turn);
        // A mirrored object has a negative scale, which must not give a negative half size.
        ExpectNear(box.half, {std::abs(hit->size.x * scale.x) / 2, std::abs(hit->size.y * scale.y) / 2},
                   "half");
        ExpectNear(box.offset, offset, "offset");
        ExpectNear(box.centre, centre, "centre");
    }
    // Cars without a solid traffic box are skipped, so without this the test could pass having
    // compared nothing.
    EXPECT_GE(read, 10);
}

// A template of one root, built by hand.
struct Case {
    const char* what;
    nlohmann::json root;  // {"tag", "scale", "components": [{"type", "data"}], "children": [...]}
    bool readable;
    // Expected values, looked at only when readable is true.
    Vec2 half, centre, offset;
};

// A component definition only points at its data, so each JSON value is put in keep, which must
// outlive the result. Each is allocated on its own so that its address holds when the vector
// grows. Children are built by the same function and share keep.
ObjectDef Def(const nlohmann::json& j, std::vector<std::unique_ptr<nlohmann::json>>& keep) {
    ObjectDef o;
    o.tag = j.value("tag", "Untagged");
    if (j.contains("scale")) o.scale = {j["scale"][0].get<float>(), j["scale"][1].get<float>(), 1};
    if (j.contains("position"))
        o.position = {j["position"][0].get<float>(), j["position"][1].get<float>(), 0};
    o.rotation = j.value("rotation", 0.0f);
    for (const auto& c : j.value("components", nlohmann::json::array())) {
        ComponentDef d;
        d.type = c["type"].get<std::string>();
        keep.push_back(std::make_unique<nlohmann::json>(c.value("data", nlohmann::json::object())));
        d.data = keep.back().get();
        o.components.push_back(d);
    }
    for (const auto& child : j.value("children", nlohmann::json::array()))
        o.children.push_back(Def(child, keep));
    return o;
}

class TemplateHitBoxRead : public testing::TestWithParam<Case> {};

TEST_P(TemplateHitBoxRead, ReadsPlainTemplatesOnly) {
    const Case& c = GetParam();
    // Declared before unit, so the data is still there for as long as the definitions point at it.
    std::vector<std::unique_ptr<nlohmann::json>> keep;
    UnitDef unit;
    unit.roots.push_back(Def(c.root, keep));
    TemplateHitBox box;
    ASSERT_EQ(TemplateHitBox::Read(&unit, &box), c.readable) << c.what;
    // For an unreadable template only the refusal is checked, not what box then holds.
    if (!c.readable) return;
    ExpectNear(box.half, c.half, c.what);
    ExpectNear(box.centre, c.centre, c.what);
    ExpectNear(box.offset, c.offset, c.what);
}

// Unscaled and without an offset, its half sizes are 0.6 and 0.28.
const nlohmann::json kBox = {{"type", "BoxCollider2D"}, {"data", {{"size", {1.2, 0.56}}}}};

// In the first case the root's scale of 2 by 1 gives halves 1.2*2/2 = 1.2 and 0.56*1/2 = 0.28, and
// turns the offset -1 into -2. In the second the child at (0,1) lands at (0,2) under the doubled
// root and its offset 0.5 becomes 1, so the centre is (1,2) while the offset stays (1,0).
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateHitBoxRead,
    testing::Values(
        Case{"on the root, stretched, with an offset",
             {{"tag", "Obstacle"},
              {"scale", {2, 1}},
              {"components",
               {{{"type", "BoxCollider2D"}, {"data", {{"size", {1.2, 0.56}}, {"offset", {-1, 0}}}}}}}},
             true, {1.2f, 0.28f}, {-2, 0}, {-2, 0}},
        Case{"on a child, under a root at twice the size",
             {{"scale", {2, 2}},
              {"children",
               {{{"tag", "Obstacle_AI"},
                 {"position", {0, 1}},
                 {"components",
                  {{{"type", "BoxCollider2D"}, {"data", {{"size", {1, 1}}, {"offset", {0.5, 0}}}}}}}}}}},
             true, {1, 1}, {1, 2}, {1, 0}},
        Case{"a trigger first, then the solid box",
             {{"tag", "Obstacle"},
              {"components",
               {{{"type", "BoxCollider2D"}, {"data", {{"size", {5, 5}}, {"isTrigger", true}}}}, kBox}}},
             true, {0.6f, 0.28f}, {0, 0}, {0, 0}},
        Case{"a box left off", {{"tag", "Obstacle"}, {"components", {{{"type", "BoxCollider2D"}, {"data", {{"enabled", false}}}}}}},
             false, {}, {}, {}},
        Case{"not tagged as traffic", {{"components", {kBox}}}, false, {}, {}, {}},
        Case{"under a turned child",
             {{"children", {{{"tag", "Obstacle"}, {"rotation", 90}, {"components", {kBox}}}}}},
             false, {}, {}, {}},
        Case{"a size that is not two numbers",
             {{"tag", "Obstacle"}, {"components", {{{"type", "BoxCollider2D"}, {"data", {{"size", "big"}}}}}}},
             false, {}, {}, {}}));

}  // namespace
