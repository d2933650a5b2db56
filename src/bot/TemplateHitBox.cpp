#include "bot/TemplateHitBox.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

bool TrafficTag(const std::string& tag) { return tag == "Obstacle" || tag == "Obstacle_AI"; }

// A field of two numbers, or its default when absent; false when it is there but not that.
bool Pair(const nlohmann::json& data, const char* key, Vec2 fallback, Vec2* out) {
    auto it = data.find(key);
    if (it == data.end()) return *out = fallback, true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    *out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool Flag(const nlohmann::json& data, const char* key, bool fallback, bool* out) {
    auto it = data.find(key);
    if (it == data.end()) return *out = fallback, true;
    if (!it->is_boolean()) return false;
    *out = it->get<bool>();
    return true;
}

enum class Found { none, box, unreadable };

// Searches o and what is under it in the order a car's colliders are listed (its own first,
// then each child's in turn). `at` is where o's origin sits in the root's frame and `scale`
// the scale above o.
Found Search(const ObjectDef& o, bool root, Vec2 at, Vec2 scale, TemplateHitBox* out) {
    if (!root && o.rotation != 0) return Found::unreadable;
    const Vec2 mine{scale.x * o.scale.x, scale.y * o.scale.y};
    for (const ComponentDef& c : o.components) {
        if (c.type != std::string_view("BoxCollider2D")) continue;
        if (!c.data || !c.data->is_object()) return Found::unreadable;
        bool trigger = false, enabled = true;
        Vec2 size, offset;
        if (!Flag(*c.data, "isTrigger", false, &trigger) || !Flag(*c.data, "enabled", true, &enabled) ||
            !Pair(*c.data, "size", {1, 1}, &size) || !Pair(*c.data, "offset", {0, 0}, &offset))
            return Found::unreadable;
        if (trigger || !enabled || !TrafficTag(o.tag)) continue;
        out->half = {std::abs(size.x * mine.x) / 2, std::abs(size.y * mine.y) / 2};
        out->offset = {offset.x * mine.x, offset.y * mine.y};
        out->centre = at + out->offset;
        return Found::box;
    }
    for (const ObjectDef& child : o.children) {
        Vec2 there = at + Vec2{child.position.x * mine.x, child.position.y * mine.y};
        Found f = Search(child, false, there, mine, out);
        if (f != Found::none) return f;
    }
    return Found::none;
}

}  // namespace

bool TemplateHitBox::Read(Template t, TemplateHitBox* out) {
    if (!t || t->pendingIn || t->roots.size() != 1) return false;
    return Search(t->roots.front(), true, {0, 0}, {1, 1}, out) == Found::box;
}
