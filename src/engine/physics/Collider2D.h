#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class b2Shape;
class b2PolygonShape;
class b2CircleShape;

// A collision shape on an object that the game moves. Triggers (isTrigger) report
// OnTriggerEnter2D / OnTriggerExit2D; the others OnCollisionEnter2D. Nothing ever gets a
// physical response: the game places every object itself. Two colliders meet only when each
// one's category has a bit in the other's mask (by default everything meets everything). Size,
// offset, filter and the object's scale are read when the collider is enabled.
class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset{};
    std::uint32_t categoryBits = 1;
    std::uint32_t maskBits = 0xFFFFFFFFu;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldReader& r) override;
    ~Collider2D() override;

    // Engine internals: slot in the physics world while enabled, or -1.
    std::int32_t proxy = -1;

  protected:
    friend class Physics2D;
    // The shape in the object's frame, built in one of the two given shapes.
    virtual const b2Shape* BuildShape(b2PolygonShape& polygon, b2CircleShape& circle,
                                      Vec3 lossyScale) const = 0;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    void Fields(FieldReader& r) override;

  protected:
    const b2Shape* BuildShape(b2PolygonShape& polygon, b2CircleShape& circle,
                              Vec3 lossyScale) const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    void Fields(FieldReader& r) override;

  protected:
    const b2Shape* BuildShape(b2PolygonShape& polygon, b2CircleShape& circle,
                              Vec3 lossyScale) const override;
};
