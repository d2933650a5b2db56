#pragma once
#include <array>
#include <span>

#include "engine/core/MathTypes.h"

class GameObject;
class Scene;

// Where a bubble or panel over the map stands: inside the camera's view and off what the player
// has to see, that is the road the car drives over the next moments, the car with its fare
// label, the stations' signs, the progress bar and the other panels on the camera anchor. The stations place their bubbles with it as
// they clone them; nothing here allocates.
namespace PanelSpot {

// How much of the route ahead of the car stays uncovered: 1.5 s at cruising speed.
constexpr float kRoadAhead = 11.25f;

struct Box {
    Vec2 centre{};
    Vec2 half{};
    bool Overlaps(const Box& o) const;
    bool Inside(const Box& o) const;
};

struct Keepouts {
    static constexpr int kMax = 64;
    std::array<Box, kMax> boxes{};
    int count = 0;
    void Add(Box b);
    int Covered(const Box& b) const;  // how many of them b overlaps
};

// What the scene has on the map now that the panel placing (already cloned) must leave
// uncovered; and the view of the scene's camera less a margin.
Keepouts Around(const GameObject* placing);
Box View(Scene& scene);

// The box of what a panel draws (its sprites, at their world places).
Box DrawnBox(GameObject* panel);

// Of the offsets from anchor at which the centre of a box of this half size could stand, the
// first whose box lies inside view and covers no keepout; when none does, the one inside the
// view that covers fewest (the first offset if none is inside).
int Pick(Vec2 half, Vec2 anchor, std::span<const Vec2> offsets, const Box& view,
         const Keepouts& keepouts);

// Moves panel so that its drawn box is centred on at.
void CentreAt(GameObject* panel, Vec2 at);

}  // namespace PanelSpot
