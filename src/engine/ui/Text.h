#pragma once
#include <string>
#include <string_view>

#include "engine/render/WrittenText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawable.h"

// A UI text laid out in its element's rectangle. Long lines break at spaces to the rectangle's
// width; with bestFit (the default) a text that does not fit the rectangle at fontSize is drawn
// at the largest smaller size that fits, down to minFontSize.
class Text : public Graphic, public UIDrawable {
  public:
    enum Alignment { Left, Center, Right };
    enum VerticalAlignment { Top, Middle, Bottom };

    int fontSize = 40;  // em size in canvas units
    int alignment = Center;
    int verticalAlignment = Middle;
    bool bold = false;
    bool wrap = true;
    bool bestFit = true;     // shrink to fit the rectangle instead of running over it
    int minFontSize = 12;    // canvas units; below this a text runs over its rectangle instead
    float outlineWidth = 0;  // canvas units; 0: no outline
    Color outlineColor{0, 0, 0, 1};

    const std::string& text() const { return text_.str(); }
    // Authored mark: game code writes this text (a number, a name), so it is bound to no term;
    // what the content holds is a placeholder.
    bool writtenByGame = false;

    // Game code writes texts through here: each write is a "text" trace line. Writing the text
    // it already shows (money written every frame) is no news: no line, no work, unless the
    // last text came from a term, in which case the game takes it over.
    void SetText(std::string_view value);
    // The text of a term, written by the LocalizedText on this object: not traced as a game write.
    void SetTermText(const std::string& value);
    // True when the last write came from game code rather than from a term.
    bool gameWroteLast() const { return text_.gameWroteLast(); }

    void DrawUI(Painter& painter, const UIRect& rect, const RenderAffine& canvasToPicture,
                Color tint) override;
    void Fields(FieldReader& r) override;

  private:
    WrittenText text_;
};
