/* svgcheck: loads SVG sprites with SDL2_image (the loader the game uses) and
 * writes a contact sheet, so broken or empty art shows up at once.
 *
 *   gcc tools/svgcheck.c $(sdl2-config --cflags --libs) -lSDL2_image -o /tmp/svgcheck
 *   /tmp/svgcheck sheet.png [-c CELL] [-n COLUMNS] file.svg...
 *
 * Each file is drawn twice: with IMG_Load at its own width/height (what the
 * file says), and with IMG_LoadSizedSVG_RW fitted into the cell over a
 * checkerboard (what the game gets when it asks for a size). The program
 * prints one line per file (index, natural size, share of visible pixels)
 * and exits with 1 if any file fails to load or draws nothing.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static double visible_share(SDL_Surface *s) {
    SDL_Surface *c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) return 0.0;
    long vis = 0;
    for (int y = 0; y < c->h; ++y) {
        const Uint8 *row = (const Uint8 *)c->pixels + (size_t)y * c->pitch;
        for (int x = 0; x < c->w; ++x)
            if (row[x * 4 + 3] > 8) ++vis;
    }
    long area = (long)c->w * c->h;
    double share = area > 0 ? (double)vis / area : 0.0;
    SDL_FreeSurface(c);
    return share;
}

static void checker(SDL_Surface *sheet, SDL_Rect r) {
    const int q = 8;
    for (int y = r.y; y < r.y + r.h; y += q)
        for (int x = r.x; x < r.x + r.w; x += q) {
            SDL_Rect t = {x, y, q, q};
            int dark = ((x - r.x) / q + (y - r.y) / q) & 1;
            SDL_FillRect(sheet, &t, dark ? SDL_MapRGB(sheet->format, 150, 160, 170)
                                         : SDL_MapRGB(sheet->format, 200, 205, 210));
        }
}

int main(int argc, char **argv) {
    int cell = 128, cols = 8, first = 2;
    if (argc < 3) {
        fprintf(stderr, "usage: %s sheet.png [-c CELL] [-n COLUMNS] file.svg...\n", argv[0]);
        return 2;
    }
    while (first + 1 < argc && argv[first][0] == '-') {
        if (!strcmp(argv[first], "-c")) cell = atoi(argv[first + 1]);
        else if (!strcmp(argv[first], "-n")) cols = atoi(argv[first + 1]);
        first += 2;
    }
    if (cell < 16) cell = 16;
    if (cols < 1) cols = 1;
    int n = argc - first;
    if (n <= 0) return 2;
    if (SDL_Init(0) != 0) { fprintf(stderr, "SDL_Init: %s\n", SDL_GetError()); return 2; }
    IMG_Init(IMG_INIT_PNG);

    const int pad = 6;
    int rows = (n + cols - 1) / cols;
    SDL_Surface *sheet = SDL_CreateRGBSurfaceWithFormat(
        0, cols * (cell + pad) + pad, rows * (cell + pad) + pad, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, NULL, SDL_MapRGB(sheet->format, 60, 64, 72));

    int bad = 0;
    for (int i = 0; i < n; ++i) {
        const char *path = argv[first + i];
        SDL_Rect r = {pad + (i % cols) * (cell + pad), pad + (i / cols) * (cell + pad), cell, cell};
        checker(sheet, r);

        SDL_Surface *nat = IMG_Load(path);
        if (!nat) {
            printf("%3d FAIL %s: %s\n", i, path, IMG_GetError());
            SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, 255, 0, 255));
            ++bad;
            continue;
        }
        int w = nat->w, h = nat->h;
        double share = visible_share(nat);
        SDL_FreeSurface(nat);

        int fw = cell, fh = cell;
        if (w >= h) fh = (int)((double)cell * h / w + 0.5); else fw = (int)((double)cell * w / h + 0.5);
        if (fw < 1) fw = 1;
        if (fh < 1) fh = 1;
        SDL_RWops *rw = SDL_RWFromFile(path, "rb");
        SDL_Surface *fit = rw ? IMG_LoadSizedSVG_RW(rw, fw, fh) : NULL;
        if (rw) SDL_RWclose(rw);
        if (!fit) {
            printf("%3d FAIL %s (sized): %s\n", i, path, IMG_GetError());
            ++bad;
            continue;
        }
        SDL_Rect d = {r.x + (cell - fit->w) / 2, r.y + (cell - fit->h) / 2, fit->w, fit->h};
        SDL_SetSurfaceBlendMode(fit, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(fit, NULL, sheet, &d);
        SDL_FreeSurface(fit);

        const char *base = strrchr(path, '/');
        base = base ? base + 1 : path;
        printf("%3d %-28s %4dx%-4d visible %5.1f%%%s\n", i, base, w, h, share * 100.0,
               share <= 0.0 ? "  EMPTY" : "");
        if (share <= 0.0) ++bad;
    }
    if (IMG_SavePNG(sheet, argv[1]) != 0) {
        fprintf(stderr, "IMG_SavePNG: %s\n", IMG_GetError());
        bad = 1;
    }
    SDL_FreeSurface(sheet);
    IMG_Quit();
    SDL_Quit();
    return bad ? 1 : 0;
}
