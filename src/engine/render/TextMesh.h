#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/RenderAffine.h"
#include "engine/render/WrittenText.h"
#include "engine/routines/ColorTarget.h"

class Painter;

// A text in the world (labels over the map, speech bubbles). Drawn by the MeshRenderer of its
// object, which gives it its sorting order; without one it draws at order 0.
class TextMesh : public Component, public ColorTarget {
  public:
    enum Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum Alignment { Left, Center, Right };

    float fontSize = 0.5f;  // em height in world units
    Color color{1, 1, 1, 1};
    int anchor = MiddleCenter;  // which point of the text sits on the object
    int alignment = Center;     // of the lines against each other
    bool bold = false;
    // A rim around the letters, so a label reads over any ground (world units; 0: none).
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    // Authored mark: game code writes this text, so it is bound to no term.
    bool writtenByGame = false;

    const std::string& text() const { return text_.str(); }
    // Game code writes texts through here: each write is a "text" trace line. Writing the text
    // it already shows (money written every frame) is no news: no line, no work, unless the
    // last text came from a term, in which case the game takes it over.
    void SetText(std::string_view value);
    // The text of a term, written by the LocalizedText on this object: not traced as a game write.
    void SetTermText(const std::string& value);
    // True when the last write came from game code rather than from a term.
    bool gameWroteLast() const { return text_.gameWroteLast(); }

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Painter& painter, const RenderAffine& local, float alpha);
    void Fields(FieldReader& r) override;

  private:
    WrittenText text_;
};
