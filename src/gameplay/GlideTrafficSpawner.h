#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RandomStream.h"

// A stream of traffic across the route: one car at a time glides from spawnPoint to this
// object, where the end point beside it catches the car and asks for the next one. The kinds
// differ in which template they send, how long the glide takes and what catches the car.
class GlideTrafficSpawner : public Component {
  public:
    std::vector<Template> listObstacles;
    Ref<GameObject> spawnPoint;
    Ref<GameObject> cloneObstacle;

    // Sends one car.
    void InitObstacles();

    void Start() override;
    void Fields(FieldReader& r) override;

  protected:
    explicit GlideTrafficSpawner(float glideSeconds) : glideSeconds_(glideSeconds) {}
    // Index into listObstacles of the next car to send.
    virtual size_t PickTemplate() = 0;
    // Checks the spawn point and that this object carries the end point (named catcher) and a
    // trigger collider.
    void ValidateEnds(const ContentPlace& at, bool hasCatcher, const std::string& catcher) const;
    static bool HasCollider(const ObjectDef& o);
    // This stream's own draws (seeded in Start from the run's seed, the spawner's name and its
    // spawn point), so that its cars do not depend on what else drew or in which order.
    RandomStream random_;

  private:
    float glideSeconds_;
};
