/*
 * Runs the level load benchmarks under Google Benchmark, with the engine's log cut down to errors.
 * The benchmarks are registered first, then the library reads its options, and only then do they
 * run.
 */
#include "LevelLoadBench.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace {

// The benchmarks build many scenes; their information lines would bury the results.
class ErrorsOnlyLogSink final : public zv::LogSink {
public:
    void Write(zv::LogLevel level, std::string_view line) override
    {
        if (level == zv::LogLevel::Error) {
            errors_.Write(level, line);
        }
    }

private:
    zv::StderrLogSink errors_;
};

} // namespace

int main(int argc, char** argv)
{
    ErrorsOnlyLogSink sink;
    const zv::ScopedLogSink quiet(sink);
    try {
        // An exception here ends the program with a message and exit code 1 before anything is
        // measured.
        zv::LevelLoadBench::Register();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_game: %s\n", error.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
