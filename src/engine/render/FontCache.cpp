/*
 * Turns styled text into textures and keeps them for reuse. Get looks a text up by its key and
 * calls Render on a miss; FitPixels remembers best-fit sizes the same way. Measuring and drawing
 * share one open font per weight, so the latest call to Sized decides its size. Entries are
 * stamped with frame_, which EndFrame advances and compares to drop what has gone unused, so
 * EndFrame belongs once in each frame.
 */
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/platform/Trace.h"

namespace {

constexpr std::uint64_t kUnusedFrames = 120;
constexpr int kMaxPixels = 512;

// Packs the colour as 0xRRGGBB, clamping each channel first: {1, 0.5, 0} becomes 0xff8000. Alpha
// is dropped, so texts that differ only in alpha share a texture, drawn opaque by ToSdl.
std::uint32_t Rgb(Color c) {
    auto u = [](float f) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
    };
    return u(c.r) << 16 | u(c.g) << 8 | u(c.b);
}

SDL_Color ToSdl(std::uint32_t rgb) {
    return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
            255};
}

}  // namespace

// Measures with the cache's own font, so layouts and fits agree with what Render draws.
class FontCache::TtfMetrics : public TextLayout::Metrics {
  public:
    TtfMetrics(FontCache& cache, bool bold) : cache_(cache), bold_(bold) {}
    int Width(std::string_view line, int pixels) override {
        TTF_Font* f = cache_.Sized(bold_, pixels);
        if (!f || line.empty()) return 0;
        // A string_view need not end in a null, which the C call below relies on.
        std::string s(line);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    int LineSkip(int pixels) override {
        TTF_Font* f = cache_.Sized(bold_, pixels);
        return f ? TTF_FontLineSkip(f) : 0;
    }
    int Height(std::string_view letters, int pixels) override {
        TTF_Font* f = cache_.Sized(bold_, pixels);
        if (!f) return 0;
        std::string s(letters);
        int w = 0, h = 0;
        // Empty or unmeasurable letters still get the font's full height, so a blank line keeps
        // its room.
        if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return TTF_FontHeight(f);
        return h;
    }

  private:
    FontCache& cache_;
    bool bold_;
};

FontCache::FontCache(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer), root_(std::move(contentRoot)) {
    TTF_Init();  // counted: each cache holds one reference
}

FontCache::~FontCache() {
    // Textures belong to the renderer, so it must outlive this cache. The fonts likewise have to
    // be closed before TTF_Quit may shut the library down.
    for (auto& [k, v] : cache_) SDL_DestroyTexture(v.r.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    TTF_Quit();
}

size_t FontCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](std::uint64_t v) {
        h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    mix(static_cast<std::uint64_t>(k.pixels) << 32 | static_cast<std::uint32_t>(k.wrap));
    mix(static_cast<std::uint64_t>(k.rgb) << 32 | k.outlineRgb);
    mix(static_cast<std::uint64_t>(k.outline) << 32 | k.flags);
    return h;
}

size_t FontCache::FitKeyHash::operator()(const FitKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](std::uint64_t v) {
        h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    // Two 32-bit values fill one 64-bit word. The low one is cast to unsigned first, since a
    // negative int would otherwise sign-extend over the high half.
    mix(static_cast<std::uint64_t>(k.maxPixels) << 32 | static_cast<std::uint32_t>(k.minPixels));
    mix(static_cast<std::uint64_t>(k.boxW) << 32 | static_cast<std::uint32_t>(k.boxH));
    mix(static_cast<std::uint64_t>(k.outline) << 32 | k.flags);
    return h;
}

// Rounds a size up to a coarser step as it grows, so that a text changing size smoothly needs
// fewer textures. For 50 the step is 3 and the result 51; for 100 the step is 6 and the result
// 102; 600 is capped at 512. Sizes between 0 and 1 give 1, while zero, negatives and NaN give 0.
int FontCache::PixelStep(float pixels) {
    if (!(pixels >= 1)) return pixels > 0 ? 1 : 0;
    // The small slack keeps float noise from adding a pixel: 24.0005 stays 24.
    int px = static_cast<int>(std::ceil(pixels - 1e-3f));
    int step = std::max(1, px / 16);
    return std::min((px + step - 1) / step * step, kMaxPixels);
}

TTF_Font* FontCache::Font(bool bold) {
    TTF_Font*& font = bold ? bold_ : regular_;
    bool& tried = bold ? triedBold_ : triedRegular_;
    // A failed search is remembered too, so a missing font costs one look at the disk and one log
    // line per weight.
    if (font || tried) return font;
    tried = true;
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // A phone build ships the font in its content; the desktop has it from fonts-dejavu-core.
    std::string paths[] = {root_.empty() ? std::string() : root_ + "/fonts/" + file,
                           std::string("/usr/share/fonts/truetype/dejavu/") + file};
    for (const auto& p : paths) {
        if (p.empty()) continue;
        SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb");
        if (!rw) continue;
        // The 1 makes SDL_ttf close rw, even when opening fails. The 32 is only a starting size,
        // recorded below so that Sized knows what is set.
        font = TTF_OpenFontRW(rw, 1, 32);
        if (font) {
            (bold ? boldPixels_ : regularPixels_) = 32;
            return font;
        }
    }
    Debug::Log(std::string("Font ") + file + " is missing: texts are not drawn");
    return nullptr;
}

TTF_Font* FontCache::Sized(bool bold, int pixels) {
    TTF_Font* font = Font(bold);
    int& current = bold ? boldPixels_ : regularPixels_;
    // Setting a size discards the font's rendered glyphs, so an unchanged size is skipped.
    if (font && pixels > 0 && pixels != current) {
        TTF_SetFontSize(font, pixels);
        current = pixels;
    }
    return font;
}

TextLayout::Block FontCache::Layout(const std::string& text, const TextStyle& s) {
    TtfMetrics metrics(*this, s.bold);
    return TextLayout::Lay(text, std::min(s.pixels, kMaxPixels), std::max(0, s.wrapPixels),
                           metrics);
}

int FontCache::FitPixels(const std::string& text, const TextStyle& s, int minPixels, int boxW,
                         int boxH) {
    // The key holds only whether wrapping is on, in bit 1 of the flags, because BestFit takes the
    // width from boxW and not from wrapPixels.
    FitKey k{text,
             std::min(s.pixels, kMaxPixels),
             minPixels,
             boxW,
             boxH,
             std::max(0, s.outlinePixels),
             static_cast<std::uint32_t>(s.bold) | static_cast<std::uint32_t>(s.wrapPixels > 0)
                                                      << 1};
    auto it = fits_.find(k);
    if (it == fits_.end()) {
        TtfMetrics metrics(*this, s.bold);
        int px = TextLayout::BestFit(text, k.maxPixels, minPixels, boxW, boxH, s.wrapPixels > 0,
                                     k.outline, metrics);
        it = fits_.emplace(std::move(k), FitValue{px, 0}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.pixels;
}

FontCache::Rendered FontCache::Render(const std::string& text, const TextStyle& s) {
    TTF_Font* font = Sized(s.bold, s.pixels);
    if (!font) return {};
    TTF_SetFontWrappedAlign(font, s.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : s.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
    // Lines are broken here rather than by SDL_ttf, so what is drawn is what was measured.
    std::string lines = s.wrapPixels > 0 ? Layout(text, s).text : text;
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), ToSdl(Rgb(s.color)), 0);
    if (surf && s.outlinePixels > 0) {
        // The outline is the same text drawn fatter underneath.
        TTF_SetFontOutline(font, s.outlinePixels);
        SDL_Surface* back =
            TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), ToSdl(Rgb(s.outlineColor)), 0);
        // The font is shared with the measuring code, whose widths would include the outline if it
        // stayed set.
        TTF_SetFontOutline(font, 0);
        if (back) {
            // The outlined picture extends by the outline's width on each side, so with an outline
            // of 2 the plain text goes at (2, 2) to sit centred on it.
            SDL_Rect at{s.outlinePixels, s.outlinePixels, surf->w, surf->h};
            SDL_SetSurfaceBlendMode(surf, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(surf, nullptr, back, &at);
            SDL_FreeSurface(surf);
            // The outlined picture is now the result, so the size returned below includes the
            // outline.
            surf = back;
        }
    }
    if (!surf) return {};
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, conv ? conv : surf);
    Rendered r{t, surf->w, surf->h};
    if (conv) SDL_FreeSurface(conv);
    SDL_FreeSurface(surf);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return r;
}

FontCache::Rendered FontCache::Get(const std::string& text, const TextStyle& s) {
    if (text.empty() || s.pixels <= 0) return {};
    // Values that make no difference are evened out so that equal-looking texts share an entry:
    // negative widths become 0, and the outline colour is 0 without an outline. Bold takes bit 0
    // of the flags and alignment the bits above: bold with align 2 gives 1 | 2 << 1 = 5.
    Key k{text,
          std::min(s.pixels, kMaxPixels),
          std::max(0, s.wrapPixels),
          std::max(0, s.outlinePixels),
          Rgb(s.color),
          s.outlinePixels > 0 ? Rgb(s.outlineColor) : 0,
          static_cast<std::uint32_t>(s.bold) | static_cast<std::uint32_t>(std::clamp(s.align, 0, 2))
                                                   << 1};
    auto it = cache_.find(k);
    if (it == cache_.end()) {
        TextStyle style = s;
        // Render takes the size as given but Layout caps it, so the capped size goes in here to
        // keep both on the same font size.
        style.pixels = k.pixels;
        // An empty result from a failed Render is stored too, so the failure isn't repeated on
        // each request.
        it = cache_.emplace(std::move(k), Value{Render(text, style), 0}).first;
    }
    it->second.lastUsed = frame_;
    // The texture stays the cache's property: a copy of this result held without asking again
    // dangles once EndFrame drops the entry.
    return it->second.r;
}

void FontCache::EndFrame() {
    ++frame_;
    // Sweeping only every 30th frame means an entry can outlive the limit a little: last used at
    // frame 5, it survives the sweep at 120 (age 115) and goes at 150.
    if (frame_ % 30 != 0) return;
    std::erase_if(cache_, [this](const auto& kv) {
        if (frame_ - kv.second.lastUsed < kUnusedFrames) return false;
        SDL_DestroyTexture(kv.second.r.texture);
        return true;
    });
    std::erase_if(fits_,
                  [this](const auto& kv) { return frame_ - kv.second.lastUsed >= kUnusedFrames; });
}
