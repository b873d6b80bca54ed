#include "ChaseScene.h"
#include "ChaseSetup.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace zv {

namespace {

constexpr int kMonsters = 100;
constexpr float kPlaySeconds = 10.0f;

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

// The peak resident size of the whole process after ten seconds of a level with a hundred monsters
// chasing. Only meaningful alone in its process: run it with --benchmark_filter=BM_PeakMemory.
void BM_PeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        ChaseScene scene(kMonsters);
        scene.WarmUp(kPlaySeconds);
        state.counters["chasing"] = ChaseSetup::Chasing(scene.world());
    }
    state.counters["peak_MB"] = PeakResidentMegabytes();
}

} // namespace

BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace zv
