#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animator;
class Button;
class Image;
class ParticleSystem;
class Text;

// The developer test screen: each tap on the button flips the title and the panel colour and
// spins the taxi, so a glance shows that drawing, input and UI events all work.
class TestScreenDemo : public Component {
  public:
    Ref<Text> title;
    Ref<Image> panel;
    Ref<Animator> car;
    Ref<Button> button;
    Ref<ParticleSystem> burst;
    int clicks() const { return clicks_; }

    void Start() override;
    void Fields(FieldReader& r) override;

  private:
    void OnClick();
    int clicks_ = 0;
};
