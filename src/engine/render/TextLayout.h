#pragma once
#include <string>
#include <string_view>

// Lines of a text broken to a width, and the largest font size at which a text fits a box.
// Measures through Metrics, so the same rules serve the real font and tests. Sizes are pixels.
class TextLayout {
  public:
    class Metrics {
      public:
        virtual ~Metrics() = default;
        // Width of one line (no newline in it) at an em size.
        virtual int Width(std::string_view line, int pixels) = 0;
        // Distance from one line's top to the next line's top.
        virtual int LineSkip(int pixels) = 0;
        // Height of the letters set on one line: the font's height, or more where accents
        // stacked on capitals (Vietnamese "Ể") reach above it.
        virtual int Height(std::string_view letters, int pixels) = 0;
    };

    struct Block {
        std::string text;  // the lines joined by '\n'
        int lines = 0;
        int w = 0, h = 0;  // size of the drawn block
    };

    // Breaks at spaces so that no line is wider than wrapWidth (0: only at newlines). A word
    // wider than the width keeps its own line whole: a number is never split across lines.
    static Block Lay(const std::string& text, int pixels, int wrapWidth, Metrics& metrics);

    // The largest em size, from maxPixels down to minPixels on the rasterising steps of
    // FontCache::PixelStep, at which the text laid out to the box's width (when wrap is on)
    // fits inside boxW x boxH. A text that fits at maxPixels keeps it; one that fits at no size
    // gets minPixels. outline widens the block by that many pixels on each side.
    static int BestFit(const std::string& text, int maxPixels, int minPixels, int boxW, int boxH,
                       bool wrap, int outline, Metrics& metrics);
};
