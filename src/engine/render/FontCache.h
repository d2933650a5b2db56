#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/MathTypes.h"
#include "engine/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// How a text is rasterised. Sizes are in output pixels.
struct TextStyle {
    int pixels = 32;  // em size
    bool bold = false;
    Color color{1, 1, 1, 1};  // alpha is applied when drawing, so fades reuse the texture
    int wrapPixels = 0;       // 0: break only at newlines; else at spaces to this width
    int align = 1;            // 0 left, 1 centre, 2 right (lines of a wrapped text)
    int outlinePixels = 0;
    Color outlineColor{0, 0, 0, 1};
};

// Rendered texts for one SDL renderer, DejaVu Sans (every Vietnamese letter), cached by text and
// style. A text nobody drew for a while is freed, so counters that change every frame don't pile
// up.
class FontCache {
  public:
    FontCache(SDL_Renderer* renderer, std::string contentRoot);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    struct Rendered {
        SDL_Texture* texture = nullptr;  // null for an empty text or a missing font
        int w = 0, h = 0;
    };
    Rendered Get(const std::string& text, const TextStyle& style);
    // The lines Get draws for the text and the size of the block (no outline), in pixels.
    TextLayout::Block Layout(const std::string& text, const TextStyle& style);
    // The largest em size from style.pixels down to minPixels at which the text, broken at
    // spaces to the box's width when style.wrapPixels is non-zero, fits boxW x boxH pixels with
    // its outline (TextLayout::BestFit). Remembered, so a text that stays costs a lookup a frame.
    int FitPixels(const std::string& text, const TextStyle& style, int minPixels, int boxW,
                  int boxH);
    // Call once per drawn frame.
    void EndFrame();
    size_t size() const { return cache_.size(); }
    size_t fitsRemembered() const { return fits_.size(); }
    // Rasterising in steps of about 6 %: a text that scales smoothly renders a few times only.
    static int PixelStep(float pixels);

  private:
    struct Key {
        std::string text;
        int pixels, wrap, outline;
        std::uint32_t rgb, outlineRgb, flags;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Value {
        Rendered r;
        std::uint64_t lastUsed = 0;
    };
    struct FitKey {
        std::string text;
        int maxPixels, minPixels, boxW, boxH, outline;
        std::uint32_t flags;
        bool operator==(const FitKey&) const = default;
    };
    struct FitKeyHash {
        size_t operator()(const FitKey& k) const;
    };
    struct FitValue {
        int pixels = 0;
        std::uint64_t lastUsed = 0;
    };
    class TtfMetrics;
    TTF_Font* Font(bool bold);
    // The font at an em size; sets the size only when it changes (each change drops SDL_ttf's
    // glyph cache).
    TTF_Font* Sized(bool bold, int pixels);
    Rendered Render(const std::string& text, const TextStyle& style);

    SDL_Renderer* renderer_;
    std::string root_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool triedRegular_ = false, triedBold_ = false;
    int regularPixels_ = 0, boldPixels_ = 0;
    std::unordered_map<Key, Value, KeyHash> cache_;
    std::unordered_map<FitKey, FitValue, FitKeyHash> fits_;
    std::uint64_t frame_ = 0;
};
