/*
 * Turns the argument array into an Options, or into a one-line reason for refusing it, and holds
 * the help text. A single left-to-right loop writes each flag straight into Options after checking
 * its value, and rules that join two flags wait until the loop is done, so flags may come in any
 * order. Text goes through two strict number parsers that accept a value only when all of it was
 * used. The public entry wraps that parse and escapes the reason before the caller sees it. App
 * later reads the filled Options and treats an empty string or an unset optional as "not given".
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/platform/AppServices.h"
#include "engine/platform/Trace.h"

namespace {
// True only when the whole string is one decimal integer that fits. from_chars skips no spaces and
// takes no plus sign, so "12x", " 12", "+12" and "" are all refused, and an overflow comes back as
// an error code.
bool ParseInt(const std::string& s, long long* out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseDouble(const std::string& s, double* out) {
    // strtod on an empty string stops at once on the terminator, which the end test below would
    // accept as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    // The finite test refuses "inf" and "nan", and also "1e999", which strtod turns into infinity.
    return end && *end == '\0' && std::isfinite(*out);
}
}  // namespace

// The defaults and the 600 s limit are written out by hand here, so a change to
// kHeadlessSecondsLimit or to a default in Options has to be made in this text too.
const char* UsageText() {
    return "usage: farelane [options]\n"
           "  (no options)            open the game window\n"
           "  --headless              run without window or sound device, on virtual clocks\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds of game time\n"
           "  --until KIND:NAME       stop at the end of the frame of the first matching trace "
           "event\n"
           "                          (sound:NAME matches a play of that sound)\n"
           "  --prefs PATH            preference store file (created if missing)\n"
           "  --data-dir DIR          folder for the store, analytics log and leaderboard\n"
           "  --set KEY=INT           write a stored integer before the first scene loads\n"
           "  --set-string KEY=TEXT   write a stored string before the first scene loads\n"
           "                          (on a fresh store after the first-start values)\n"
           "  --language NAME|CODE    device language of the run: English, Vietnamese, vi, "
           "en_US...\n"
           "  --content DIR           content folder (default: found next to the program)\n"
           "  --scene NAME            start in another scene (default Gameplay)\n"
           "  --seed N                seed of every random draw (headless default 1)\n"
           "  --input FILE            scripted input (JSON array of items)\n"
           "  --trace FILE            every observable event as JSON lines\n"
           "  --trace-car             add a car line to the trace at every fixed step\n"
           "  --screenshot FILE       save a frame as PNG (with --at-frame N)\n"
           "  --at-frame N            the frame for --screenshot (0: the scene as loaded)\n"
           "  --check-content         load and cross-check all content, then exit\n"
           "  --list-components       print the component types content may use, one a line\n"
           "  --dev                   show the developer panel\n"
           "  --ads fill|nofill|off   the simulated ad network fills, fails every load, or is\n"
           "                          absent (default: fill in the window, off headless)\n"
           "  --reward watch|skip     headless: a rewarded video is watched to its end or closed\n"
           "                          early (default: watch)\n"
           "  --bot                   the autopilot plays, level after level\n"
           "  --bot-wait S            with --bot: wait S seconds (0 to 60) on every start screen\n"
           "                          before tapping it\n"
           "  --help, --version\n"
           "A headless run with neither --frames nor --seconds stops at 600 s of game time.\n"
           "Exit status: 0 for a completed run, 2 for bad arguments, a bad input script or bad "
           "content.\n";
}

namespace {

// The parse itself; its messages may quote an argument as it was given.
bool ParseArguments(int argc, char** argv, Options* o, std::string* error) {
    // Fetches the value after a flag. It moves the loop's own index on, so the next round starts
    // after the value. The next argument is taken whatever it looks like: "--prefs --dev" stores
    // "--dev" as the path.
    auto need = [&](int& i, const char* flag, std::string* value) {
        if (i + 1 >= argc) {
            *error = std::string(flag) + " needs a value";
            return false;
        }
        *value = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--frames") {
            long long n;
            if (!need(i, "--frames", &v)) return false;
            // The assignment binds tighter than the comma, so the message is stored first and the
            // statement then returns false. The refusals below use the same form.
            if (!ParseInt(v, &n) || n < 0)
                return *error = "--frames needs a whole number >= 0", false;
            // An optional keeps "--frames 0" apart from no --frames at all, which the headless
            // limit depends on.
            o->frames = n;
        } else if (a == "--seconds") {
            double s;
            if (!need(i, "--seconds", &v)) return false;
            if (!ParseDouble(v, &s) || s < 0)
                return *error = "--seconds needs a number >= 0", false;
            o->seconds = s;
        } else if (a == "--until") {
            if (!need(i, "--until", &o->until)) return false;
            if (!Trace::IsPattern(o->until))
                return *error = "--until needs KIND:NAME with both parts given: " + o->until, false;
        } else if (a == "--prefs") {
            if (!need(i, "--prefs", &o->prefsPath)) return false;
        } else if (a == "--data-dir") {
            if (!need(i, "--data-dir", &o->dataDir)) return false;
        } else if (a == "--set" || a == "--set-string") {
            if (!need(i, a.c_str(), &v)) return false;
            // The first '=' splits, so "a=b=c" gives key "a" and value "b=c". The key may not be
            // empty; an empty value is fine for --set-string, while ParseInt refuses it for --set.
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return *error = a + " needs KEY=VALUE", false;
            std::string key = v.substr(0, eq), val = v.substr(eq + 1);
            if (a == "--set") {
                long long n;
                // The range is checked on the wide value, before the cast to int could change it.
                if (!ParseInt(val, &n) || n < INT32_MIN || n > INT32_MAX)
                    return *error = "--set needs a 32-bit integer value: " + v, false;
                o->setInts.emplace_back(key, static_cast<int>(n));
            } else {
                o->setStrings.emplace_back(key, val);
            }
        } else if (a == "--seed") {
            long long n;
            if (!need(i, "--seed", &v)) return false;
            if (!ParseInt(v, &n) || n < 0)
                return *error = "--seed needs a whole number >= 0", false;
            // Read as signed, so seeds run from 0 to the largest long long and the cast loses
            // nothing.
            o->seed = static_cast<std::uint64_t>(n);
        } else if (a == "--input") {
            if (!need(i, "--input", &o->inputPath)) return false;
        } else if (a == "--trace") {
            if (!need(i, "--trace", &o->tracePath)) return false;
        } else if (a == "--trace-car") {
            o->traceCar = true;
        } else if (a == "--screenshot") {
            if (!need(i, "--screenshot", &o->screenshotPath)) return false;
        } else if (a == "--at-frame") {
            long long n;
            if (!need(i, "--at-frame", &v)) return false;
            // Negatives must be refused here because -1 in screenshotFrame means the flag was not
            // given.
            if (!ParseInt(v, &n) || n < 0)
                return *error = "--at-frame needs a whole number >= 0", false;
            o->screenshotFrame = n;
        } else if (a == "--check-content") {
            o->checkContent = true;
        } else if (a == "--dev") {
            o->dev = true;
        } else if (a == "--scene") {
            if (!need(i, "--scene", &o->scene)) return false;
            if (o->scene.empty()) return *error = "--scene needs a scene name", false;
        } else if (a == "--content") {
            if (!need(i, "--content", &o->contentDir)) return false;
        } else if (a == "--language") {
            if (!need(i, "--language", &v)) return false;
            // An empty result means the name is not known, so an accepted --language leaves a
            // non-empty name.
            o->language = AppServices::LanguageNamed(v);
            if (o->language.empty())
                return *error =
                           "--language needs a language name or code (English, Vietnamese, "
                           "vi, en_US...): " +
                           v,
                       false;
        } else if (a == "--list-components") {
            o->listComponents = true;
        } else if (a == "--bot") {
            o->bot = "on";
        } else if (a == "--bot-wait") {
            double s;
            if (!need(i, "--bot-wait", &v)) return false;
            if (!ParseDouble(v, &s) || s < 0 || s > 60)
                return *error = "--bot-wait needs a number of seconds from 0 to 60", false;
            o->botWait = s;
        } else if (a == "--ads" || a == "--reward") {
            if (!need(i, a.c_str(), &v)) return false;
            bool ok = a == "--ads" ? (v == "fill" || v == "nofill" || v == "off")
                                   : (v == "watch" || v == "skip");
            if (!ok)
                return *error = a + (a == "--ads" ? " needs fill, nofill or off"
                                                  : " needs watch or skip"),
                       false;
            (a == "--ads" ? o->ads : o->reward) = v;
        } else if (a == "--help" || a == "-h") {
            // Only noted: the loop goes on, so a bad argument after --help still fails the parse.
            o->help = true;
        } else if (a == "--version") {
            o->version = true;
        } else {
            *error = "unknown argument: " + a;
            return false;
        }
    }
    if (o->botWait > 0 && o->bot.empty()) return *error = "--bot-wait needs --bot", false;
    if (!o->screenshotPath.empty() && o->screenshotFrame < 0)
        return *error = "--screenshot needs --at-frame N", false;
    if (o->screenshotPath.empty() && o->screenshotFrame >= 0)
        return *error = "--at-frame needs --screenshot FILE", false;
    // A frame past the run's own end is never drawn (longer runs are only known at the end).
    if (!o->screenshotPath.empty()) {
        // Headless frames are 1/60 s of game time each; windowed ones are not.
        auto framesOf = [](double s) {
            // The small subtraction keeps rounding noise from adding a frame: 2.51 s gives 150.6
            // and so 151, while a product a hair above 120 stays 120. The cap keeps a huge time
            // within long long, where the cast is defined.
            return static_cast<long long>(std::min(std::ceil(s * 60.0 - 1e-6), 9e18));
        };
        // The last frame known in advance, -1 for none. Headless with --seconds 2 and --frames 100
        // gives 120, then the smaller 100. Headless with neither gives 36000. A windowed run with
        // only --seconds stays at -1 and is not checked.
        long long last = -1;
        if (o->headless && o->seconds) last = framesOf(*o->seconds);
        if (o->frames) last = last < 0 ? *o->frames : std::min(last, *o->frames);
        if (o->headless && !o->frames && !o->seconds) last = framesOf(kHeadlessSecondsLimit);
        // The last frame itself is allowed: with last at 100, frame 100 passes and 101 is refused.
        if (last >= 0 && o->screenshotFrame > last)
            return *error = "--at-frame " + std::to_string(o->screenshotFrame) +
                            " is past the end of the run (frame " + std::to_string(last) + ")",
                   false;
    }
    return true;
}

}  // namespace

// On failure *o keeps whatever was set before the bad argument, so it should not be used.
bool ParseCommandLine(int argc, char** argv, Options* o, std::string* error) {
    if (ParseArguments(argc, argv, o, error)) return true;
    // An argument quoted in the message is shown with its control bytes escaped, so the
    // message stays the one line it is meant to be (a newline in an argument could forge one).
    std::string shown;
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and
    // count as control bytes. A newline, 0x0a, becomes the four characters \x0a: high half 0, low
    // half 10.
    for (unsigned char c : *error) {
        if (c < 0x20 || c == 0x7f) {
            static const char* kHex = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    *error = std::move(shown);
    return false;
}
