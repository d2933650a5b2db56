#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A slow stream across the route (trains): always the first template, gliding from spawnPoint
// to this object over 5 s, caught by the EndPoint2 beside it through the car's "Car_Destroy"
// child.
class SpawningPoint2 : public Component {
  public:
    static constexpr float kGlideSeconds = 5.0f;

    // The spawner created last; kept for symmetry with the other controllers.
    static inline Ref<SpawningPoint2> instance;

    std::vector<Template> listObstacles;
    Ref<GameObject> spawnPoint;
    Ref<GameObject> cloneObstacle;

    // Sends one car of the first template.
    void InitObstacles();

    void Awake() override;
    void Start() override;
    void Fields(FieldReader& r) override;
    void OnValidate() override;

  private:
    std::string file_, pointer_;  // where the spawner was authored, for content errors
};
