#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RandomStream.h"

class PathCreator;

// Path traffic: when the level starts, creates its cars 1.55 s apart at spawnPoint, as
// children of this object; each drives the chain pathCreatorObstacle with its ObstacleMove,
// lap after lap. The kinds differ only in how many cars they make.
class PathTrafficSpawner : public Component {
  public:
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
    void OnValidate(const ContentPlace& at) override;

  protected:
    explicit PathTrafficSpawner(int cars) : cars_(cars) {}
    // Called with each car once it is a child of this object.
    virtual void OnCarMade(GameObject& /*car*/) {}

  private:
    Routine waitForObstacleMove();
    int cars_;
    // Its own draws, as a stream spawner's (GlideTrafficSpawner).
    RandomStream random_;
};
