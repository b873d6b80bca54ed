#include "LevelLoadBench.h"

#include "BenchWorld.h"

#include <benchmark/benchmark.h>

#include <string>

namespace zv {

namespace {

// From a started engine whose content is loaded: the scene built from its file, the navigation mesh
// baked, the pools filled and the level setup's first frame run. Unloading the previous copy is not timed.
void BM_LevelLoad(benchmark::State& state, int scene)
{
    BenchWorld world;
    world.RegisterScenes();
    for (auto _ : state) {
        state.PauseTiming();
        world.Load(BenchWorld::kEmptyScene);
        state.ResumeTiming();
        world.Load(scene);
    }
    state.counters["objects"] = static_cast<double>(world.engine().ObjectCount());
}

} // namespace

void LevelLoadBench::Register()
{
    const BenchWorld world;
    for (const int scene : world.LevelScenes()) {
        benchmark::RegisterBenchmark(("BM_LevelLoad/" + std::to_string(scene)).c_str(),
                                     [scene](benchmark::State& state) { BM_LevelLoad(state, scene); })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace zv
