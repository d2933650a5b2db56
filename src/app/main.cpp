// build/farelane: the windowed game, and the same game headless for tests, tools and bots.
#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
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
    App app(std::move(options), argv[0]);
    return app.Run();
}
