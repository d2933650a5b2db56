// traffic-50: the engine against a bare Box2D loop on the same scenario, one after the other in
// one sitting. Fails (exit 1) when the two disagree on any count or when a warm engine step
// allocated on the heap.
//   traffic50 [--steps N] [--warm N] [--rounds R] [--side both|engine|bare]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BareTraffic.h"
#include "EngineTraffic.h"
#include "engine/platform/Trace.h"

namespace {

void Print(int round, const char* side, const RunResult& r) {
    std::printf("%5d  %-6s  %6d  %7.3f  %8.0f  %7lld  %8lld  %8lld  %6zu  %7zu\n", round, side,
                r.steps, r.seconds, r.steps / r.seconds, static_cast<long long>(r.entries),
                static_cast<long long>(r.contacts), static_cast<long long>(r.recycles),
                r.allocations, r.allocatedBytes);
}

bool Agree(const RunResult& a, const RunResult& b) {
    return a.entries == b.entries && a.contacts == b.contacts && a.recycles == b.recycles;
}

}  // namespace

int main(int argc, char** argv) {
    int steps = Scenario::kSteps, warm = 2000, rounds = 3;
    std::string side = "both";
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
            side = next();
        } else {
            std::fprintf(stderr,
                         "usage: traffic50 [--steps N] [--warm N] [--rounds R] "
                         "[--side both|engine|bare]\n");
            return 2;
        }
    }
    if (steps <= 0 || rounds <= 0 || (side != "both" && side != "engine" && side != "bare")) {
        std::fprintf(stderr, "traffic50: bad arguments\n");
        return 2;
    }
    Debug::SetEcho(false);
    const Scenario scenario = Scenario::Make();
    const bool engineSide = side != "bare", bareSide = side != "engine";

    std::printf("traffic-50: %d steps of %.2f s a run, %d round(s): engine, then bare loop\n",
                steps, Scenario::kStep, rounds);
    std::printf(
        "round  side     steps  seconds   steps/s  entries  contacts  recycles  allocs"
        "    bytes\n");
    std::vector<double> ratios;
    RunResult e, b;
    bool ok = true;
    std::size_t engineAllocs = 0;
    for (int r = 1; r <= rounds; ++r) {
        if (engineSide) {
            e = EngineTraffic(scenario).Run(steps, warm);
            if (e.steps < 0) {
                std::fprintf(stderr, "traffic50: a frame ran other than one fixed step\n");
                return 1;
            }
            Print(r, "engine", e);
            engineAllocs += e.allocations;
        }
        if (bareSide) {
            b = BareTraffic(scenario).Run(steps, warm);
            Print(r, "bare", b);
        }
        if (engineSide && bareSide) {
            ratios.push_back((e.steps / e.seconds) / (b.steps / b.seconds));
            if (!Agree(e, b)) ok = false;
        }
    }
    double ratio = 0;
    if (!ratios.empty()) {
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        ratio = sorted[sorted.size() / 2];
        std::printf("ratio engine / bare steps per second: ");
        for (double x : ratios) std::printf("%.3f ", x);
        std::printf("(median %.3f)\n", ratio);
    }
    if (!ok) std::printf("FAIL: the engine and the bare loop disagree on the counts\n");
    if (engineSide && warm < steps && engineAllocs != 0)
        std::printf("FAIL: warm engine steps allocated %zu times\n", engineAllocs);
    // One line for scripts.
    std::printf(
        "RESULT ratio=%.4f engine_sps=%.0f bare_sps=%.0f entries=%lld contacts=%lld "
        "recycles=%lld engine_allocs=%zu agree=%d\n",
        ratio, engineSide ? e.steps / e.seconds : 0.0, bareSide ? b.steps / b.seconds : 0.0,
        static_cast<long long>(engineSide ? e.entries : b.entries),
        static_cast<long long>(engineSide ? e.contacts : b.contacts),
        static_cast<long long>(engineSide ? e.recycles : b.recycles), engineAllocs, ok ? 1 : 0);
    return ok && (engineAllocs == 0 || warm >= steps) ? 0 : 1;
}
