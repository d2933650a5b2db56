// contact-sheet: every sprite of the game on one PNG, so anyone can see the set at a glance.
//
//   build/contact-sheet [--cell PX] [--columns N] OUT.png DIR_OR_SVG...
//
// Each sprite is rasterised the way the game does it (SDL2_image's SVG loader at the size asked
// for), fitted into its cell and drawn over three bands: the cream of the panels, the grass of
// the map and the dark shade of the end screens, so a picture that vanishes on one of them shows.
// The file name is written under each cell. Exit status 1 when a sprite fails to load or draws
// nothing (CI runs it over content/sprites), 2 for bad arguments.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Band {
    Uint8 r, g, b;
};
// Panel cream, map grass, end-screen shade.
constexpr Band kBands[] = {{255, 244, 220}, {107, 168, 84}, {24, 27, 40}};

double VisibleShare(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) return 0;
    long visible = 0;
    for (int y = 0; y < c->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(c->pixels) + static_cast<size_t>(y) * c->pitch;
        for (int x = 0; x < c->w; ++x) visible += row[x * 4 + 3] > 8;
    }
    double share = c->w * c->h > 0 ? static_cast<double>(visible) / (c->w * c->h) : 0;
    SDL_FreeSurface(c);
    return share;
}

// The natural size an SVG declares, from a plain load.
bool NaturalSize(const std::string& path, int& w, int& h) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

SDL_Surface* LoadFitted(const std::string& path, int w, int h, int cell) {
    int fw = cell, fh = cell;
    if (w >= h)
        fh = std::max(1, static_cast<int>(static_cast<double>(cell) * h / w + 0.5));
    else
        fw = std::max(1, static_cast<int>(static_cast<double>(cell) * w / h + 0.5));
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, fw, fh);
    SDL_RWclose(rw);
    return s;
}

TTF_Font* OpenFont(int pixels) {
    const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/TTF/DejaVuSans.ttf"};
    for (const char* p : paths)
        if (TTF_Font* f = TTF_OpenFont(p, pixels)) return f;
    return nullptr;
}

void Label(SDL_Surface* sheet, TTF_Font* font, const std::string& text, SDL_Rect box) {
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{235, 238, 245, 255});
    if (!t) return;
    SDL_Rect src{0, 0, std::min(t->w, box.w), t->h};
    SDL_Rect dst{box.x + (box.w - src.w) / 2, box.y, src.w, src.h};
    SDL_BlitSurface(t, &src, sheet, &dst);
    SDL_FreeSurface(t);
}

int Usage() {
    std::fprintf(stderr, "usage: contact-sheet [--cell PX] [--columns N] OUT.png DIR_OR_SVG...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int cell = 128, columns = 10;
    std::vector<std::string> inputs;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--cell" || a == "--columns") && i + 1 < argc) {
            int v = std::atoi(argv[++i]);
            if (v < 1) return Usage();
            (a == "--cell" ? cell : columns) = v;
        } else if (a.rfind("--", 0) == 0) {
            return Usage();
        } else if (out.empty()) {
            out = a;
        } else {
            inputs.push_back(a);
        }
    }
    cell = std::max(cell, 32);
    if (out.empty() || inputs.empty()) return Usage();

    std::vector<std::string> files;
    for (const auto& in : inputs) {
        std::error_code ec;
        if (std::filesystem::is_directory(in, ec)) {
            for (const auto& e : std::filesystem::directory_iterator(in))
                if (e.path().extension() == ".svg") files.push_back(e.path().string());
        } else {
            files.push_back(in);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "contact-sheet: no .svg files given\n");
        return 2;
    }

    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "contact-sheet: %s\n", SDL_GetError());
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Font* font = OpenFont(std::max(10, cell / 9));
    const int pad = 8, labelH = font ? TTF_FontLineSkip(font) + 2 : 0;
    const int n = static_cast<int>(files.size());
    const int rows = (n + columns - 1) / columns;
    const int pitchX = cell + pad, pitchY = cell + labelH + pad;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * pitchX + pad,
                                                        rows * pitchY + pad, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 60, 64, 72));

    int bad = 0;
    for (int i = 0; i < n; ++i) {
        const std::string& path = files[i];
        const std::string name = std::filesystem::path(path).stem().string();
        SDL_Rect r{pad + (i % columns) * pitchX, pad + (i / columns) * pitchY, cell, cell};
        for (int b = 0; b < 3; ++b) {
            SDL_Rect band{r.x + b * cell / 3, r.y, (b + 1) * cell / 3 - b * cell / 3, cell};
            SDL_FillRect(sheet, &band, SDL_MapRGB(sheet->format, kBands[b].r, kBands[b].g, kBands[b].b));
        }
        Label(sheet, font, name, SDL_Rect{r.x, r.y + cell + 1, cell, labelH});

        int w = 0, h = 0;
        SDL_Surface* fit = NaturalSize(path, w, h) ? LoadFitted(path, w, h, cell) : nullptr;
        if (!fit) {
            std::printf("FAIL  %s: %s\n", path.c_str(), IMG_GetError());
            SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, 255, 0, 255));
            ++bad;
            continue;
        }
        double share = VisibleShare(fit);
        SDL_Rect d{r.x + (cell - fit->w) / 2, r.y + (cell - fit->h) / 2, fit->w, fit->h};
        SDL_SetSurfaceBlendMode(fit, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(fit, nullptr, sheet, &d);
        SDL_FreeSurface(fit);
        std::printf("%-5s %-28s %4dx%-4d visible %5.1f%%\n", share > 0 ? "ok" : "EMPTY",
                    name.c_str(), w, h, share * 100);
        bad += share <= 0;
    }
    if (IMG_SavePNG(sheet, out.c_str()) != 0) {
        std::fprintf(stderr, "contact-sheet: %s: %s\n", out.c_str(), IMG_GetError());
        bad = 1;
    }
    std::printf("%d sprites, %d bad, sheet %s (%dx%d)\n", n, bad, out.c_str(), sheet->w, sheet->h);
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return bad ? 1 : 0;
}
