/*
 * Breaks text into lines and measures the block they make, asking Metrics for every width and
 * height. Lay splits at newlines, passes each paragraph to BreakParagraph and sizes the result.
 * BestFit lays the text out afresh at each candidate size, since a change of size can move the
 * line breaks.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <vector>

#include "engine/render/FontCache.h"

namespace {

// One paragraph (no newline) broken greedily at spaces.
void BreakParagraph(std::string_view para, int pixels, int width, TextLayout::Metrics& m,
                    std::vector<std::string>& out) {
    if (width <= 0) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    bool first = true;
    size_t at = 0;
    while (true) {
        size_t space = para.find(' ', at);
        std::string_view word =
            para.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        // The first word is taken unmeasured, so a word wider than the limit gets a line of its
        // own with no empty line before it.
        if (first) {
            line = word;
            first = false;
        } else {
            // Runs of spaces give empty words, which put the spaces back when joined. The whole
            // longer line is measured, as the widths of its parts need not add up to it.
            std::string longer = line + " ";
            longer += word;
            if (m.Width(longer, pixels) <= width) {
                line = std::move(longer);
            } else {
                out.push_back(std::move(line));
                line = word;
            }
        }
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    out.push_back(std::move(line));
}

}  // namespace

TextLayout::Block TextLayout::Lay(const std::string& text, int pixels, int wrapWidth,
                                  Metrics& metrics) {
    Block b;
    if (text.empty() || pixels <= 0) return b;
    std::vector<std::string> lines;
    std::string_view rest(text);
    while (true) {
        size_t nl = rest.find('\n');
        // A trailing newline counts: "a\n" ends with an empty paragraph and makes two lines.
        BreakParagraph(rest.substr(0, nl), pixels, wrapWidth, metrics, lines);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    std::string letters;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) b.text += '\n';
        b.text += lines[i];
        // Letters of all lines are pooled so that one height covers the tallest: 3 lines with skip
        // 20 and height 24 are 2 * 20 + 24 = 64 high.
        letters += lines[i];
        b.w = std::max(b.w, metrics.Width(lines[i], pixels));
    }
    b.lines = static_cast<int>(lines.size());
    // As SDL_ttf sets a block: lines a line skip apart, the block as tall as its tallest letters.
    b.h = (b.lines - 1) * metrics.LineSkip(pixels) + metrics.Height(letters, pixels);
    return b;
}

int TextLayout::BestFit(const std::string& text, int maxPixels, int minPixels, int boxW, int boxH,
                        bool wrap, int outline, Metrics& metrics) {
    maxPixels = std::max(1, maxPixels);
    minPixels = std::clamp(minPixels, 1, maxPixels);
    outline = std::max(0, outline);
    // Kept at 1 or more because 0 would switch wrapping off: a box 10 wide with outline 6 leaves
    // -2, which becomes 1.
    int wrapWidth = wrap ? std::max(1, boxW - 2 * outline) : 0;
    for (int px = maxPixels; px >= minPixels; --px) {
        // Only the sizes texts are rasterised at, so a fitted text shares the cache's steps.
        if (px != maxPixels && FontCache::PixelStep(static_cast<float>(px)) != px) continue;
        Block b = Lay(text, px, wrapWidth, metrics);
        if (b.w + 2 * outline <= boxW && b.h + 2 * outline <= boxH) return px;
    }
    // Reached when no tried size fitted, so the block may overflow the box.
    return minPixels;
}
