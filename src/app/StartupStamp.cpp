/*
 * Prints a start-up milestone with the time and the peak memory, the latter read from the kernel's
 * status text for this process.
 */
#include "app/StartupStamp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
long PeakResidentKb() {
#ifdef __linux__
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    // strtol skips the blanks after the colon and stops at the unit; with no matching line kb
    // stays 0.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
#else
    return 0;
#endif
}
}  // namespace

void StampStartup(const char* milestone) {
    const char* wanted = std::getenv("FARELANE_FIRST_FRAME_STAMP");
    // Any value but exactly 1 counts as off.
    if (!wanted || std::string_view(wanted) != "1") return;
    // The clock first: reading the memory figure is not part of the start-up.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    long peak = PeakResidentKb();
    std::fprintf(stderr, "farelane: %s at %.6f s (peak %ld kB)\n", milestone,
                 std::chrono::duration<double>(now).count(), peak);
}
