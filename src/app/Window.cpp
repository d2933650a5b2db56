#include "app/Window.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/input/InputQueue.h"
#include "engine/platform/Trace.h"
#include "engine/render/SvgRaster.h"
#include "engine/render/Viewport.h"

namespace {

// Whether OpenGL can only be drawn by the processor here: no graphics device for a driver to
// open (a server, a container, a virtual display), or software GL asked for. Mesa then emulates
// the GPU through LLVM, which takes a fifth of a second and tens of megabytes to start and
// compiles shaders on the first frames; SDL's own software renderer draws the same picture (the
// one headless screenshots are made with) at a fraction of that cost.
bool OnlySoftwareGl() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
        soft && *soft && std::string_view(soft) != "0")
        return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return false;
#endif
}

#ifdef __EMSCRIPTEN__
bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}
#endif

}  // namespace

Window::~Window() {
    if (window_) SDL_SetEventFilter(nullptr, nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(int width, int height, const std::string& title, const std::string& contentRoot,
                  bool vsync, std::string* error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // High density: a phone's browser draws at its device pixels, not at its CSS pixels.
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, windowFlags);
    if (!window_) {
        *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    if (OnlySoftwareGl()) {
        // Straight into the window's own pixels (shared memory on X11), not through a GL
        // texture. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment win.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
#ifdef __EMSCRIPTEN__
    // SDL's software renderer in a page fills a framebuffer of the window's size in CSS pixels,
    // which a canvas at device pixels would show in its top left corner: without WebGL the
    // window is opened again at CSS pixels, the picture stretched over the canvas by the page.
    if (renderer_ && IsSoftware(renderer_) && (windowFlags & SDL_WINDOW_ALLOW_HIGHDPI)) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, windowFlags & ~SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            *error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
#endif
    if (!renderer_) {
        *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RenderSetLogicalSize(renderer_, Viewport::kWidth, Viewport::kHeight);
    int w, h;
    SDL_GetWindowSize(window_, &w, &h);
    width_ = w;
    height_ = h;
#ifndef __EMSCRIPTEN__
    SetIcon(contentRoot);  // a page has none: the tab shows the page's own
#endif
    SDL_SetEventFilter(&Window::Filter, this);
    return true;
}

void Window::SetIcon(const std::string& contentRoot) {
    // The taxi, centred on a square.
    std::string path = contentRoot + "/sprites/car_1.svg";
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return;
    size_t size = 0;
    void* svg = SDL_LoadFile_RW(rw, &size, 1);
    if (!svg) return;
    SDL_Surface* car = RasteriseSvg(svg, size, 64, 0);
    SDL_free(svg);
    if (!car) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
        SDL_Rect at{0, (64 - car->h) / 2, car->w, car->h};
        SDL_SetSurfaceBlendMode(car, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(car, nullptr, icon, &at);
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    SDL_FreeSurface(car);
}

float Window::pixelScale() const {
    // The logical size's scale is output pixels per picture pixel (high-density screens included).
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return sx > 0 ? sx : 1;
}

bool Window::paused() const {
    std::lock_guard lock(pauseMutex_);
    return paused_;
}

void Window::SetPaused(bool paused) {
    std::lock_guard lock(pauseMutex_);
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // The press in progress is over; its real release, if it ever comes, is ignored.
        std::lock_guard lock(mutex_);
        held_ = false;
        fingerDown_ = false;
        pending_.push_back({PointerEvent::Lost, {}});
    }
    if (onPause) onPause(paused);
}

void Window::OnPointer(bool down, Vec2 p) {
    // Called with mutex_ held.
    int w = width_, h = height_;
    if (down) {
        if (held_) return;
        auto canvas = Viewport::WindowToCanvas(p, w, h);
        if (!canvas) return;  // a press on the bars beside the picture
        held_ = true;
        pending_.push_back({PointerEvent::Down, *canvas});
    } else {
        if (!held_) return;
        held_ = false;
        pending_.push_back({PointerEvent::Up, Viewport::WindowToCanvasClamped(p, w, h)});
    }
}

int SDLCALL Window::Filter(void* data, SDL_Event* e) {
    auto* self = static_cast<Window*>(data);
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            self->SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            self->SetPaused(false);
            break;
        case SDL_APP_TERMINATING:
            self->quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                self->width_ = e->window.data1;
                self->height_ = e->window.data2;
            }
            // Focus is handled here, in the order of the pointer events: the click that gives
            // the focus back comes right after it and must count.
            if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) self->SetPaused(true);
            if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) self->SetPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as finger events; SDL's mouse copies of them would press twice.
            if (e->button.button == SDL_BUTTON_LEFT && e->button.which != SDL_TOUCH_MOUSEID) {
                std::lock_guard lock(self->mutex_);
                self->OnPointer(e->type == SDL_MOUSEBUTTONDOWN,
                                {static_cast<float>(e->button.x), static_cast<float>(e->button.y)});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            std::lock_guard lock(self->mutex_);
            bool down = e->type == SDL_FINGERDOWN;
            // Only the first finger counts; later ones are ignored until it lifts.
            if (down && self->fingerDown_) break;
            if (!down && (!self->fingerDown_ || e->tfinger.fingerId != self->finger_)) break;
            self->fingerDown_ = down;
            self->finger_ = e->tfinger.fingerId;
            Vec2 p{e->tfinger.x * static_cast<float>(self->width_.load()),
                   e->tfinger.y * static_cast<float>(self->height_.load())};
            self->OnPointer(down, p);
            break;
        }
        default:
            break;
    }
    return 1;
}

void Window::Poll(double /*now*/, InputQueue& queue) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_SPACE) queue.Hold(true);
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    queue.Back();
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_SPACE) queue.Hold(false);
                break;
            default:
                break;
        }
    }
    std::vector<PointerEvent> events;
    {
        std::lock_guard lock(mutex_);
        events.swap(pending_);
    }
    for (const auto& p : events) {
        switch (p.kind) {
            case PointerEvent::Down:
                queue.Down(p.canvas);
                break;
            case PointerEvent::Up:
                queue.Up(p.canvas);
                break;
            case PointerEvent::Lost:
                queue.ReleaseAll();
                break;
        }
    }
}

void Window::ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
