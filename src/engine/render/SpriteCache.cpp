#include "engine/render/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "engine/content/SpriteCheck.h"
#include "engine/content/ContentDb.h"
#include "engine/platform/Trace.h"
#include "engine/render/SvgRaster.h"

namespace {

constexpr int kMaxRaster = 2048;
// Rasters stop growing at this many times the art's natural size (or kMinCap pixels); bigger
// drawings are stretched from there.
constexpr float kMaxMagnify = 4;
constexpr float kMinCap = 256;
// Sizes nobody drew for this many frames are freed.
constexpr std::uint64_t kUnusedFrames = 600;
// A sprite changing size gets a raster of its own once the size has held this many frames.
constexpr std::uint64_t kSettleFrames = 8;

std::string SpritePath(const std::string& root, const std::string& name, const char* ext) {
    return (root.empty() ? std::string() : root + "/") + "sprites/" + name + ext;
}

bool ReadAll(const std::string& path, std::vector<unsigned char>* out) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    Sint64 size = SDL_RWsize(rw);
    bool ok = size > 0;
    if (ok) {
        out->resize(static_cast<size_t>(size));
        ok = SDL_RWread(rw, out->data(), 1, out->size()) == out->size();
    }
    SDL_RWclose(rw);
    return ok;
}

bool FileExists(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

// Textures in the renderer's own 32-bit layout blit fastest on the software renderer.
SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, conv ? conv : s);
    if (conv) SDL_FreeSurface(conv);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// Width and height of the root <svg> element, read from the text: far cheaper than rasterising
// the picture once just to learn its size. False when they are missing or not plain numbers.
bool SvgSize(const std::vector<unsigned char>& bytes, int* w, int* h) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    std::string_view tag = text.substr(open, close - open);
    auto attribute = [&](std::string_view name, int* out) {
        for (size_t at = tag.find(name); at != std::string_view::npos;
             at = tag.find(name, at + 1)) {
            // A whole attribute name: preceded by white space, followed by ="
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            size_t q = at + name.size();
            if (tag.substr(q, 2) != "=\"") continue;
            q += 2;
            size_t end = tag.find('"', q);
            if (end == std::string_view::npos) return false;
            std::string value(tag.substr(q, end - q));
            if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0)
                value.resize(value.size() - 2);
            char* stop = nullptr;
            double v = std::strtod(value.c_str(), &stop);
            if (value.empty() || *stop != '\0' || !(v > 0) || v > 16384) return false;
            *out = static_cast<int>(std::ceil(v));
            return true;
        }
        return false;
    };
    return attribute("width", w) && attribute("height", h);
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer), root_(std::move(contentRoot)) {}

SpriteCache::~SpriteCache() {
    for (auto& [name, e] : entries_)
        for (auto& r : e.rasters) SDL_DestroyTexture(r.texture);
}

int SpriteCache::RasterStep(float pixels) {
    if (!(pixels > 0)) return 0;
    int px = static_cast<int>(std::ceil(pixels));
    int step = 32;
    if (px > 256) {
        int p2 = 1;
        while (p2 * 2 <= px) p2 *= 2;
        step = p2 / 8;
    }
    int size = (px + step - 1) / step * step;
    return std::min(size, kMaxRaster);
}

SpriteCache::Entry& SpriteCache::Lookup(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    Entry& e = entries_[name];
    std::string svg = SpritePath(root_, name, ".svg");
    if (ReadAll(svg, &e.bytes)) {
        e.svg = true;
        if (SvgSize(e.bytes, &e.w, &e.h)) return e;  // rasterised when first drawn
        // Natural size: the SVG at its own width and height; kept as the first raster.
        SDL_Surface* s = RasteriseSvg(e.bytes.data(), e.bytes.size());
        if (s && s->w > 0 && s->h > 0) {
            e.w = s->w;
            e.h = s->h;
            e.rasters.push_back({std::max(s->w, s->h), MakeTexture(renderer_, s), frame_});
        } else {
            e.missing = true;
            Debug::Log("Sprite \"" + name + "\": " + svg + " is not an SVG picture with a size");
        }
        if (s) SDL_FreeSurface(s);
        return e;
    }
    std::string png = SpritePath(root_, name, ".png");
    if (SDL_RWops* rw = SDL_RWFromFile(png.c_str(), "rb")) {
        // Only here does a run need SDL_image (and the decoders it brings along).
        SDL_Surface* s = IMG_Load_RW(rw, 1);
        if (s) {
            e.w = s->w;
            e.h = s->h;
            e.rasters.push_back({std::max(s->w, s->h), MakeTexture(renderer_, s), frame_});
            SDL_FreeSurface(s);
        } else {
            e.missing = true;
            Debug::Log("Sprite \"" + name + "\": " + png + " is not a picture SDL_image can read");
        }
        return e;
    }
    e.missing = true;
    Debug::Log("Sprite \"" + name + "\" is missing: no " + svg + " or .png");
    return e;
}

SDL_Texture* SpriteCache::Rasterise(Entry& e, int size) {
    // The aspect ratio is kept: give the larger side, leave the other to the rasteriser.
    SDL_Surface* s = e.w >= e.h ? RasteriseSvg(e.bytes.data(), e.bytes.size(), size, 0)
                                : RasteriseSvg(e.bytes.data(), e.bytes.size(), 0, size);
    if (!s) return nullptr;
    SDL_Texture* t = MakeTexture(renderer_, s);
    SDL_FreeSurface(s);
    return t;
}

SDL_Texture* SpriteCache::Get(const std::string& name, float pixelW, float pixelH) {
    if (name.empty()) return nullptr;
    Entry& e = Lookup(name);
    if (e.missing || (!e.svg && e.rasters.empty())) return nullptr;
    if (!e.svg) {
        e.rasters.front().lastUsed = frame_;
        return e.rasters.front().texture;
    }
    // Big enough for both sides of the drawn rectangle at the art's own aspect ratio, but never
    // beyond a few times the art's own size: a 16 px white square stretched over the whole map
    // would otherwise become a 64 MB texture of one colour.
    float scale = std::max(pixelW / static_cast<float>(e.w), pixelH / static_cast<float>(e.h));
    int natural = std::max(e.w, e.h);
    float wanted = std::min(scale * static_cast<float>(natural),
                            std::max(kMaxMagnify * static_cast<float>(natural), kMinCap));
    int size = RasterStep(wanted);
    if (size <= 0) return nullptr;
    // Frames from 1 here: 0 is never.
    const std::uint64_t now = frame_ + 1;
    if (e.lastDrawn != now) {
        e.drawnBefore = e.lastDrawn != 0 && e.lastDrawn + 1 == now;
        e.lastDrawn = now;
    }
    for (auto& r : e.rasters)
        if (r.size == size) {
            r.lastUsed = frame_;
            return r.texture;
        }
    // Drawn the frame before at another size: it is on its way somewhere (rasterising in the
    // middle of play costs a frame or more on a phone). One size at a time waits to settle:
    // another one asked for in the same frame waits its turn.
    if (e.drawnBefore) {
        if (e.settling != size && e.settlingSince != now) {
            e.settling = size;
            e.settlingSince = now;
        }
        if (e.settling != size || now - e.settlingSince < kSettleFrames) {
            if (Raster* near = StandIn(e, size)) {
                near->lastUsed = frame_;
                return near->texture;
            }
        }
    }
    SDL_Texture* t = Rasterise(e, size);
    if (t) {
        e.rasters.push_back({size, t, frame_});
    } else {
        e.missing = true;
        Debug::Log("Sprite \"" + name + "\" is not an SVG picture that can be drawn");
    }
    return t;
}

SpriteCache::Raster* SpriteCache::StandIn(Entry& e, int size) {
    Raster* best = nullptr;
    for (auto& r : e.rasters) {
        if (!r.texture || r.size * 2 < size) continue;
        const bool better = !best || (r.size >= size ? best->size < size || r.size < best->size
                                                     : best->size < size && r.size > best->size);
        if (better) best = &r;
    }
    return best;
}

bool SpriteCache::NaturalSize(const std::string& name, int* w, int* h) {
    if (name.empty()) return false;
    Entry& e = Lookup(name);
    if (e.missing) return false;
    *w = e.w;
    *h = e.h;
    return true;
}

void SpriteCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [name, e] : entries_) {
        // PNG art has one texture; keep it.
        if (!e.svg) continue;
        std::erase_if(e.rasters, [this](const Raster& r) {
            if (frame_ - r.lastUsed < kUnusedFrames) return false;
            SDL_DestroyTexture(r.texture);
            return true;
        });
    }
}

size_t SpriteCache::textureCount() const {
    size_t n = 0;
    for (auto& [name, e] : entries_) n += e.rasters.size();
    return n;
}

size_t SpriteCache::textureBytes() const {
    size_t n = 0;
    for (auto& [name, e] : entries_)
        for (auto& r : e.rasters) {
            int w = 0, h = 0;
            SDL_QueryTexture(r.texture, nullptr, nullptr, &w, &h);
            n += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        }
    return n;
}

bool SpriteExists(const std::string& contentRoot, const std::string& name) {
    if (name.empty()) return false;
    return FileExists(SpritePath(contentRoot, name, ".svg")) ||
           FileExists(SpritePath(contentRoot, name, ".png"));
}

std::vector<std::string> FindMissingSprites(const ContentDb& db) {
    std::vector<ContentError> problems;
    CheckSprites(db, problems);
    std::vector<std::string> out;
    out.reserve(problems.size());
    for (const ContentError& p : problems) out.push_back(p.what());
    return out;
}
