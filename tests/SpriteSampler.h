// The mean colour and coverage of regions of the game's sprites, rasterised by its SVG loader
// (at 128 pixels on the longer side): what a test judges a picture by.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// Channels run from 0 to 1, not 0 to 255.
struct Rgb {
    float r, g, b;
};

// Owns every surface in its map until it is destroyed, so pass it by reference and do not copy it.
class SpriteSampler {
  public:
    // The defaults, opaque white, are also the answer for a picture that could not be loaded.
    struct Sample {
        Rgb colour{1, 1, 1};
        float alpha = 1;
    };
    ~SpriteSampler() {
        for (auto& [name, s] : surfaces_)
            if (s) SDL_FreeSurface(s);
    }
    // u, v: the region in 0..1 of the picture's width and height, v from its top.
    Sample Mean(const std::string& sprite, float u0, float v0, float u1, float v1) {
        SDL_Surface* s = Surface(sprite);
        Sample out;
        if (!s) return out;
        // Rounds outwards and keeps at least one pixel: at width 128, 0.5 to 0.75 gives 64 to 96,
        // and 1 to 1 gives 127 to 128.
        int x0 = std::clamp(static_cast<int>(u0 * s->w), 0, s->w - 1);
        int x1 = std::clamp(static_cast<int>(std::ceil(u1 * s->w)), x0 + 1, s->w);
        int y0 = std::clamp(static_cast<int>(v0 * s->h), 0, s->h - 1);
        int y1 = std::clamp(static_cast<int>(std::ceil(v1 * s->h)), y0 + 1, s->h);
        double r = 0, g = 0, b = 0, a = 0;
        for (int y = y0; y < y1; ++y) {
            // Rows are pitch bytes apart, which may be more than four times the width.
            const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            for (int x = x0; x < x1; ++x) {
                // Colours are weighted by alpha, so one opaque red pixel beside a clear one
                // averages to pure red with alpha 0.5.
                double al = row[x * 4 + 3] / 255.0;
                r += row[x * 4] / 255.0 * al;
                g += row[x * 4 + 1] / 255.0 * al;
                b += row[x * 4 + 2] / 255.0 * al;
                a += al;
            }
        }
        double n = static_cast<double>(x1 - x0) * (y1 - y0);
        out.alpha = static_cast<float>(a / n);
        // A fully clear region has no colour to average and stays white.
        if (a > 0)
            out.colour = {static_cast<float>(r / a), static_cast<float>(g / a),
                          static_cast<float>(b / a)};
        return out;
    }

  private:
    SDL_Surface* Surface(const std::string& sprite) {
        // The entry is made before loading, so a failure is remembered as null and not tried
        // again.
        auto [it, fresh] = surfaces_.try_emplace(sprite, nullptr);
        if (!fresh) return it->second;
        std::string path = std::string(FARELANE_SOURCE_CONTENT) + "/sprites/" + sprite + ".svg";
        SDL_Surface* natural = IMG_Load(path.c_str());
        if (!natural) return nullptr;
        int w = natural->w, h = natural->h;
        SDL_FreeSurface(natural);
        // The first load only gives the proportions: 64 by 32 gives k = 2 and 128 by 64.
        float k = 128.0f / std::max(w, h);
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* sized = rw ? IMG_LoadSizedSVG_RW(rw, std::max(1, static_cast<int>(w * k)),
                                                      std::max(1, static_cast<int>(h * k)))
                                : nullptr;
        if (rw) SDL_RWclose(rw);
        if (sized) {
            // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, as Mean
            // reads them.
            it->second = SDL_ConvertSurfaceFormat(sized, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(sized);
        }
        return it->second;
    }
    std::map<std::string, SDL_Surface*> surfaces_;
};

