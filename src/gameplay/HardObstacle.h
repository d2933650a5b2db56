#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PathCreator;

// Path traffic: when the level starts, creates three cars 1.55 s apart at spawnPoint, as
// children of this object; each drives the chain pathCreatorObstacle with its ObstacleMove,
// lap after lap.
class HardObstacle : public Component {
  public:
    static constexpr int kCars = 3;
    static constexpr float kInterval = 1.55f;

    std::vector<Template> listObstaclesAI;
    Ref<GameObject> spawnPoint;
    // The chain the cars drive, in order.
    std::vector<Ref<PathCreator>> pathCreatorObstacle;
    Ref<GameObject> cloneObstacle;

    // Creates one car, of a template picked at random.
    void InitObstacleMove();

    void Start() override;
    void Fields(FieldReader& r) override;
    void OnValidate() override;

  private:
    Routine waitForObstacleMove();
    std::string file_, pointer_;  // where the spawner was authored, for content errors
};
