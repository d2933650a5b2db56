#pragma once
#include <functional>

struct SDL_Renderer;

class Engine;
class Trace;

// The game inside a web page: the browser drives the frames and the page's script (web/hooks.js)
// hears of what the game does. Built for the browser only.
namespace WebPage {
// Runs step once per animation frame of the page until it returns false. The browser owns the
// loop from here: this does not return while the game runs. A hidden tab sends the game to the
// background (paused, sound off, the store saved) and a visible one brings it back.
// The page can ask the engine (web/page.js: fareLane.stored, fareLane.elementCenter) meanwhile,
// and hears with the first frame whether renderer draws with WebGL or in software.
void RunFrames(Engine& engine, SDL_Renderer* renderer, std::function<bool()> step);
// Tells the page of the trace's events (all but the per-frame text and car lines).
void Watch(Trace& trace);
}  // namespace WebPage
