#pragma once
#include <cstddef>

struct SDL_Surface;

// Draws SVG art into a new 32-bit RGBA surface with the nanosvg that ships in third_party/:
// the game's pictures are all SVG, and rasterising them here keeps SDL_image (and the JPEG,
// TIFF and WebP decoders it brings along) out of the process unless a PNG is read or written.
// Sizes as SDL_image's IMG_LoadSizedSVG_RW: width and height both > 0 fit the art inside them,
// one of them > 0 scales to it and keeps the aspect ratio, neither draws at the art's own
// size (pixels at 96 dpi). Null when the text is no SVG with a size, or the surface cannot be
// made; the caller frees the surface.
SDL_Surface* RasteriseSvg(const void* bytes, std::size_t size, int width = 0, int height = 0);
