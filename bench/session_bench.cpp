// Reading a session: a file of many cuts (a user going back and acting again and again) is read
// in time that grows with its length. Each size reports the lines read a second ("lines_per_s"),
// which stays about the same as the file grows.

#include "simulation/session.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace antsim;

namespace {

// `lines` events, alternating an entry and a cut back to the frame of the entry: the actions that
// stand grow as the file does, and every cut looks at them.
std::string ManyCuts(int64_t lines)
{
    std::string text = "antsim-session 1\nseed 0\n";
    for (int64_t i = 0; i < lines / 2; ++i)
        text += std::to_string(i) + ":count:" + std::to_string(1000 + i % 7) + "\n" + std::to_string(i) + ":cut\n";
    return text + "end " + std::to_string(lines) + "\n";
}

void BM_SessionCuts(benchmark::State& state)
{
    const std::string text = ManyCuts(state.range(0));
    for (auto _ : state) {
        TSession session;
        if (!ParseSession(text, "cuts", session)) {
            state.SkipWithError("the session does not read");
            return;
        }
        benchmark::DoNotOptimize(session.Actions());
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionCuts)->Arg(20000)->Arg(80000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
