/*
 * Turns SVG text into a new RGBA surface. A private build of nanosvg, its C library calls
 * redirected to SDL, parses the text; the requested sides then settle one scale for both axes, and
 * the shapes are drawn into a surface of the resulting size. The parsed image and the rasteriser
 * are freed before returning, so only the surface outlives the call.
 */
#include "engine/render/SvgRaster.h"

#include <SDL.h>

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <string>

// nanosvg on SDL's own C library, as SDL_image builds it: the same parser and arithmetic give
// the same pixels, on the desktop and in the page alike.
#define free SDL_free
#define malloc SDL_malloc
#define memcpy SDL_memcpy
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#define strchr SDL_strchr
#define strcmp SDL_strcmp
#define strncmp SDL_strncmp
// Not a plain rename: SDL_strlcpy copies at most n - 1 characters and terminates the result, where
// strncpy may fill all n and leave no terminator.
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf

// Internal linkage keeps these functions from clashing with another nanosvg linked into the same
// program.
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>

#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf

SDL_Surface* RasteriseSvg(const void* bytes, std::size_t size, int width, int height) {
    if (!bytes || size == 0) return nullptr;
    // The parser writes into its input and reads up to a terminating zero.
    std::string text(static_cast<const char*>(bytes), size);
    NSVGimage* image = nsvgParse(text.data(), "px", 96.0f);
    if (!image) return nullptr;
    // Written as a negation so that NaN is turned away too; the scale below divides by both sides.
    if (!(image->width > 0) || !(image->height > 0)) {
        nsvgDelete(image);
        return nullptr;
    }
    float scale = 1.0f;
    // With both sides given the smaller ratio wins: 200 x 50 art asked for at 100 x 100 scales by
    // 0.5 and gives a 100 x 25 surface, not a padded square.
    if (width > 0 && height > 0)
        scale = std::fmin(static_cast<float>(width) / image->width,
                          static_cast<float>(height) / image->height);
    else if (width > 0)
        scale = static_cast<float>(width) / image->width;
    else if (height > 0)
        scale = static_cast<float>(height) / image->height;
    const float w = std::ceil(image->width * scale), h = std::ceil(image->height * scale);
    SDL_Surface* surface = nullptr;
    // The range is checked while the sizes are still floats, because converting a float too big
    // for int is undefined. RGBA32 means red, green, blue, alpha in memory order, as nanosvg
    // writes them.
    if (w >= 1 && h >= 1 && w <= 16384 && h <= 16384)
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
    NSVGrasterizer* rasterizer = surface ? nsvgCreateRasterizer() : nullptr;
    if (rasterizer) {
        nsvgRasterize(rasterizer, image, 0.0f, 0.0f, scale,
                      static_cast<unsigned char*>(surface->pixels), surface->w, surface->h,
                      surface->pitch);
        nsvgDeleteRasterizer(rasterizer);
    } else if (surface) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    nsvgDelete(image);
    return surface;
}
