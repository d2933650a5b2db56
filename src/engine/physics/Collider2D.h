#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class b2Fixture;

// A collision shape on an object that the game moves. Triggers (isTrigger) report
// OnTriggerEnter2D / OnTriggerExit2D; the others OnCollisionEnter2D. Nothing ever gets a
// physical response: the game places every body itself.
class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset{};

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldReader& r) override;
    ~Collider2D() override;

    // Engine internals.
    b2Fixture* fixture = nullptr;

  protected:
    friend class Physics2D;
    virtual void AddShape(class b2Body* body, Vec3 lossyScale) = 0;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    void Fields(FieldReader& r) override;

  protected:
    void AddShape(b2Body* body, Vec3 lossyScale) override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    void Fields(FieldReader& r) override;

  protected:
    void AddShape(b2Body* body, Vec3 lossyScale) override;
};
