#pragma once
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawable.h"

// A UI text laid out in its element's rectangle. Long lines wrap at the rectangle's width.
class Text : public Graphic, public UIDrawable {
  public:
    enum Alignment { Left, Center, Right };
    enum VerticalAlignment { Top, Middle, Bottom };

    int fontSize = 40;  // em size in canvas units
    int alignment = Center;
    int verticalAlignment = Middle;
    bool bold = false;
    bool wrap = true;
    bool bestFit = false;    // shrink to fit the rectangle instead of running over it
    float outlineWidth = 0;  // canvas units; 0: no outline
    Color outlineColor{0, 0, 0, 1};

    const std::string& text() const { return text_; }
    // Game code writes texts through here: each write is a "text" trace line.
    void SetText(const std::string& value);

    void DrawUI(Painter& painter, const UIRect& rect, const RenderAffine& canvasToPicture,
                Color tint) override;
    void Fields(FieldReader& r) override;

  private:
    std::string text_;
};
