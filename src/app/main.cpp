// build/farelane: the windowed game, and the same game headless for tests, tools and bots.
#include <cstdio>
#include <csignal>
#include <cstdlib>

#ifdef FARELANE_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write fails with EFBIG, which the store handles, instead of the
    // signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    std::string error;
    if (!ParseCommandLine(argc, argv, &options, &error)) {
        std::fprintf(stderr, "farelane: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("farelane %s\n", FARELANE_VERSION);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // In a page the browser runs the frames after main() has stopped: the app lives on.
    App& app = *new App(std::move(options), argv[0]);
#else
    App app(std::move(options), argv[0]);
#endif
    int status = app.Run();
    // The store is committed and closed and the trace flushed; the rest is memory (the parsed
    // content), which the system takes back at once, faster than freeing it piece by piece.
    app.Close();
#ifdef FARELANE_SANITIZE
    // _Exit skips the leak check that a normal exit runs: run it here, with the app (and all
    // it still holds) on the stack, so only memory nothing points to any more is reported.
    if (std::getenv("FARELANE_CONTROL_LEAK")) {  // the check's own control: one lost block
        char* volatile lost = new char[64];
        lost = nullptr;
    }
    if (__lsan_do_recoverable_leak_check() != 0) status = 23;
#endif
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
