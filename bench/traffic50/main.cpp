// traffic-50 on four sides in one program, round by round in one sitting: a plain hand-written
// loop with no Box2D, a hand-written loop on b2DynamicTree, one on b2World, and the engine.
// Ratios of steps per second are paired within a round. Fails (exit 1) when two sides disagree
// on a count (the engine may see one contact more) or when a warm engine step allocated on the
// heap.
//   traffic50 [--steps N] [--warm N] [--rounds R] [--side all|plain|tree|world|engine]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineTraffic.h"
#include "HandLoops.h"
#include "engine/platform/Trace.h"

namespace {

struct Side {
    const char* name;
    RunResult (*run)(const Scenario&, int, int);
};
constexpr Side kSides[] = {{"plain", RunPlainLoop},
                           {"tree", RunTreeLoop},
                           {"world", RunWorldLoop},
                           {"engine", RunEngine}};
constexpr int kSideCount = 4, kPlain = 0, kTree = 1, kEngine = 3;

// Counts of two sides agree exactly; the engine samples its paths by true arc length, not by
// the hand loops' chord table, and may see one contact more, as the scenario allows.
bool Agree(const RunResult& a, const RunResult& b, bool engine) {
    const std::int64_t extra = b.contacts - a.contacts;
    return a.entries == b.entries && a.recycles == b.recycles &&
           (extra == 0 || (engine && extra == 1));
}

double Sps(const RunResult& r) {
    return r.steps / r.seconds;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int steps = Scenario::kSteps, warm = 2000, rounds = 3;
    std::string only = "all";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--steps") {
            steps = std::atoi(next());
        } else if (a == "--warm") {
            warm = std::atoi(next());
        } else if (a == "--rounds") {
            rounds = std::atoi(next());
        } else if (a == "--side") {
            only = next();
        } else {
            std::fprintf(stderr,
                         "usage: traffic50 [--steps N] [--warm N] [--rounds R] "
                         "[--side all|plain|tree|world|engine]\n");
            return 2;
        }
    }
    bool run[kSideCount];
    bool any = false;
    for (int k = 0; k < kSideCount; ++k) any |= run[k] = only == "all" || only == kSides[k].name;
    if (steps <= 0 || rounds <= 0 || !any) {
        std::fprintf(stderr, "traffic50: bad arguments\n");
        return 2;
    }
    Debug::SetEcho(false);
    const Scenario scenario = Scenario::Make();

    std::printf("traffic-50: %d steps of %.2f s a run, %d round(s), the sides in turn\n", steps,
                Scenario::kStep, rounds);
    std::printf(
        "round  side     steps  seconds   steps/s  entries  contacts  recycles  allocs    bytes"
        "  x plain\n");
    std::vector<double> ratios[kSideCount], engineVsTree;
    RunResult last[kSideCount];
    bool agree = true;
    std::size_t engineAllocs = 0;
    const RunResult* first = nullptr;
    for (int r = 1; r <= rounds; ++r) {
        RunResult res[kSideCount];
        for (int k = 0; k < kSideCount; ++k) {
            if (!run[k]) continue;
            res[k] = kSides[k].run(scenario, steps, warm);
            if (res[k].steps < 0) {
                std::fprintf(stderr, "traffic50: a frame ran other than one fixed step\n");
                return 1;
            }
            last[k] = res[k];
            if (k == kEngine) engineAllocs += res[k].allocations;
            if (!first) first = &last[k];
            agree = agree && Agree(*first, res[k], k == kEngine && first != &last[k]);
        }
        for (int k = 0; k < kSideCount; ++k) {
            if (!run[k]) continue;
            const RunResult& x = res[k];
            std::printf("%5d  %-6s  %6d  %7.3f  %8.0f  %7lld  %8lld  %8lld  %6zu  %7zu", r,
                        kSides[k].name, x.steps, x.seconds, Sps(x),
                        static_cast<long long>(x.entries), static_cast<long long>(x.contacts),
                        static_cast<long long>(x.recycles), x.allocations, x.allocatedBytes);
            if (run[kPlain]) {
                ratios[k].push_back(Sps(x) / Sps(res[kPlain]));
                std::printf("  %7.3f", ratios[k].back());
            }
            std::printf("\n");
        }
        if (run[kEngine] && run[kTree]) engineVsTree.push_back(Sps(res[kEngine]) / Sps(res[kTree]));
    }
    if (run[kPlain]) {
        std::printf("steps/s ratio to the plain loop, paired by round (median):");
        for (int k = 1; k < kSideCount; ++k)
            if (run[k]) std::printf("  %s %.3f", kSides[k].name, Median(ratios[k]));
        std::printf("\n");
    }
    if (!engineVsTree.empty()) {
        std::printf("steps/s ratio engine / tree loop by round:");
        for (double x : engineVsTree) std::printf(" %.3f", x);
        std::printf(" (median %.3f)\n", Median(engineVsTree));
    }
    if (!agree) std::printf("FAIL: the sides disagree on the counts\n");
    const bool allocFail = run[kEngine] && warm < steps && engineAllocs != 0;
    if (allocFail) std::printf("FAIL: warm engine steps allocated %zu times\n", engineAllocs);
    // One line for scripts.
    std::printf("RESULT entries=%lld contacts=%lld recycles=%lld agree=%d engine_allocs=%zu",
                static_cast<long long>(first->entries), static_cast<long long>(first->contacts),
                static_cast<long long>(first->recycles), agree ? 1 : 0, engineAllocs);
    for (int k = 0; k < kSideCount; ++k)
        if (run[k]) std::printf(" %s_sps=%.0f %s_x_plain=%.4f", kSides[k].name, Sps(last[k]),
                                kSides[k].name, Median(ratios[k]));
    if (run[kEngine])
        std::printf(" engine_contacts=%lld", static_cast<long long>(last[kEngine].contacts));
    std::printf(" engine_x_tree=%.4f\n", Median(engineVsTree));
    return agree && !allocFail ? 0 : 1;
}
