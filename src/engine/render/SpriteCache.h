#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
class ContentDb;

// Pictures of sprites for one SDL renderer. A sprite "car_1" is content/sprites/car_1.svg or
// .png. SVG art is rasterised at about the size it is drawn at (rounded up to a step, so a
// sprite that moves or turns reuses one texture; at most 4 times its natural size) and kept
// per size; PNG is loaded once. A sprite on the screen that grows or shrinks (a pop or a pulse)
// is drawn from the nearest raster held, stretched by at most twice, until its size holds for a
// few frames: a tween rasterises where it settles instead of at every step on its way. Files
// are read through SDL_RWops so a phone build reads them out of its package unchanged.
class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, std::string contentRoot);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // A texture for drawing the sprite at about pixelW x pixelH, or null when the sprite is
    // missing (logged once per name) or the size is empty.
    SDL_Texture* Get(const std::string& name, float pixelW, float pixelH);
    // Size of the art in its own pixels; false when missing.
    bool NaturalSize(const std::string& name, int* w, int* h);
    // Call once per drawn frame: frees sizes nobody drew for a while.
    void EndFrame();

    // Raster size for a wanted size in pixels: steps of 32 up to 256 px, then about 1/8 of the
    // size, so a scale tween rasterises a handful of times, not every frame; 2048 at most.
    static int RasterStep(float pixels);
    size_t textureCount() const;
    // Pixel memory of every texture held, in bytes.
    size_t textureBytes() const;

  private:
    struct Raster {
        int size = 0;  // the larger side in pixels
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    struct Entry {
        bool missing = false, svg = false;
        std::vector<unsigned char> bytes;  // the SVG source, kept for more sizes
        int w = 0, h = 0;
        std::vector<Raster> rasters;
        // The last frame the sprite was asked for (counted from 1), and whether it was asked
        // for in the frame before that.
        std::uint64_t lastDrawn = 0;
        bool drawnBefore = false;
        int settling = 0;  // a size not held that it was asked for in the last frames, since
        std::uint64_t settlingSince = 0;
    };
    // The raster held that draws size best stretched (the smallest at least as big, else the
    // biggest), or null when none is within twice the size.
    Raster* StandIn(Entry& e, int size);
    Entry& Lookup(const std::string& name);
    SDL_Texture* Rasterise(Entry& e, int size);

    SDL_Renderer* renderer_;
    std::string root_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
};

// Whether content/sprites/NAME.svg or .png exists under contentRoot (case matters, as on phones).
bool SpriteExists(const std::string& contentRoot, const std::string& name);
// Every sprite that content names and that has no file, as "file: /json/pointer: ..." lines
// (the content check's CheckSprites).
std::vector<std::string> FindMissingSprites(const ContentDb& db);
