#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A stream of traffic across the route: one car at a time glides from spawnPoint to this
// object, where the EndPoint beside it catches the car and asks for the next one.
class SpawningPoint : public Component {
  public:
    static constexpr float kGlideSeconds = 2.5f;

    // The spawner created last; kept for symmetry with the other controllers.
    static inline Ref<SpawningPoint> instance;

    std::vector<Template> listObstacles;
    Ref<GameObject> spawnPoint;
    Ref<GameObject> cloneObstacle;

    // Sends one car, of a template picked at random.
    void InitObstacles();

    void Awake() override;
    void Start() override;
    void Fields(FieldReader& r) override;
    void OnValidate() override;

  private:
    std::string file_, pointer_;  // where the spawner was authored, for content errors
};
