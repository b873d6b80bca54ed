// The board service under a loopback load: uploads per second, latency and errors for each store
// side by side, or (--hostile) what hostile clients cost the others.
#include "HostileClients.h"

#include "boardservice/harness/LoadGenerator.h"
#include "boardservice/harness/LocalBoard.h"
#include "boardservice/harness/LocalProcess.h"
#include "boardservice/harness/LocalProxy.h"
#include "boardservice/harness/LocalRedis.h"
#include "boardservice/harness/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zv::harness;

// Given both to the services as `--write-code` and to the load generator in its plan, so the two
// sides agree on one code.
constexpr const char* kCode = "bench-board-code";

// The defaults keep the services and the load on separate cores, so that neither takes CPU time
// from the other. `seconds` is the time for one row of the table, not for the whole run.
struct Settings {
    double seconds = 5;
    int clients = 200;
    std::string serviceCores = "0,1";
    std::string loadCores = "2,3";
    bool hostile = false;
    // Another build of the service to measure first, e.g. one built from an earlier commit.
    std::string earlierProgram;
};

// One line of the table. While `ran` is false the result holds nothing measured, and Print writes
// "not run" in place of its figures.
struct Row {
    std::string what;
    LoadResult result;
    bool ran = false;
};

LoadResult Load(const Settings& settings, int port)
{
    LoadPlan plan;
    plan.port = port;
    plan.writeCode = kCode;
    plan.clients = settings.clients;
    // The plan takes whole milliseconds, so the fraction is cut off: 2.5 s becomes 2500 ms.
    plan.duration = std::chrono::milliseconds(static_cast<long>(settings.seconds * 1000));
    return LoadGenerator::Run(plan);
}

// Every client here uploads many times a second, far above what the per-address limit lets one
// player do: the limit is off for these figures and measured by --hostile instead.
std::vector<std::string> BoardArguments(std::vector<std::string> store)
{
    // The options are appended to a by-value copy, which lets Throughput pass the same `shared`
    // list for both proxied instances.
    store.insert(store.end(), {"--write-code", kCode, "--rate-limit", "0"});
    return store;
}

void Print(const std::vector<Row>& rows, const Settings& settings)
{
    std::printf("\n%d keep-alive clients, %.0f s each; services pinned to cores %s, the load to %s\n\n", settings.clients,
                settings.seconds, settings.serviceCores.c_str(), settings.loadCores.c_str());
    std::printf("| service | uploads/s | p50 ms | p99 ms | errors |\n|---|---:|---:|---:|---:|\n");
    for (const Row& row : rows) {
        if (!row.ran) {
            std::printf("| %s | not run | | | |\n", row.what.c_str());
            continue;
        }
        std::printf("| %s | %.0f | %.1f | %.1f | %zu |\n", row.what.c_str(), row.result.UploadsPerSecond(),
                    row.result.p50Ms, row.result.p99Ms, row.result.errors);
    }
    // The baseline is found by the start of its label, so the text given to Measure in Throughput
    // must keep beginning with "today", or the goal line disappears.
    const auto today = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.what.rfind("today", 0) == 0; });
    // The goal needs a baseline that ran and took uploads. With 300 uploads/s for today's service
    // the line asks for at least 3000.
    if (today != rows.end() && today->ran && today->result.UploadsPerSecond() > 0) {
        std::printf("\ngoal: >= %.0f uploads/s (10x today's service) with p99 <= 100 ms\n",
                    10 * today->result.UploadsPerSecond());
    }
}

Row Measure(const Settings& settings, const std::string& what, int port)
{
    // A port of zero or below means the service did not come up. The row is still returned, so the
    // table shows the gap and the remaining services are measured all the same.
    Row row{what, {}, port > 0};
    if (row.ran) {
        std::fprintf(stderr, "measuring %s...\n", what.c_str());
        row.result = Load(settings, port);
    } else {
        std::fprintf(stderr, "%s did not start\n", what.c_str());
    }
    return row;
}

// Measures the services one after another, each board in a block of its own so that it is gone
// before the next one starts and does not share the cores with it. The two instances behind the
// proxy are the exception, since they have to run together. A service that did not start leaves a
// "not run" row and the exit code is still 0.
int Throughput(const Settings& settings)
{
    // Declared before the boards and Redis, so it is destroyed after them and their data files
    // have a folder for as long as they run.
    const TempFolder folder("zorvane-bench-board");
    std::vector<Row> rows;
    if (!settings.earlierProgram.empty()) {
        // An earlier build may know none of today's options but these.
        LocalBoard earlier(settings.earlierProgram,
                           {"--data", folder.Path() + "/earlier.db", "--write-code", kCode}, settings.serviceCores);
        // The program's path serves as the label, which tells this row apart from those of the
        // current build.
        rows.push_back(Measure(settings, settings.earlierProgram, earlier.Port()));
    }
    {
        LocalBoard legacy(ZORVANE_BOARD_BINARY, BoardArguments({"--legacy", "--data", folder.Path() + "/legacy.db"}),
                          settings.serviceCores);
        rows.push_back(Measure(settings, "today's service (one lock, a commit and a fresh board per upload)", legacy.Port()));
    }
    {
        LocalBoard sqlite(ZORVANE_BOARD_BINARY, BoardArguments({"--store", "sqlite:" + folder.Path() + "/board.db"}),
                          settings.serviceCores);
        rows.push_back(Measure(settings, "SQLite store", sqlite.Port()));
    }
    // Without Redis the three rows above are still measured and printed; the Redis rows are left
    // out of the table.
    if (!LocalRedis::Installed()) {
        std::fprintf(stderr, "redis-server is not installed (scripts/install-deps installs it)\n");
    } else {
        LocalRedis redis(folder.Path(), settings.serviceCores);
        {
            LocalBoard board(ZORVANE_BOARD_BINARY, BoardArguments({"--store", redis.Location(0)}), settings.serviceCores);
            rows.push_back(Measure(settings, "Redis store", board.Port()));
        }
        // Both instances are given the same location, so they serve one shared board. It is number
        // 1 where the single-instance run used 0, which keeps that run's location out of this one.
        const std::vector<std::string> shared{"--store", redis.Location(1), "--trust-proxy", "127.0.0.1"};
        LocalBoard first(ZORVANE_BOARD_BINARY, BoardArguments(shared), settings.serviceCores);
        LocalBoard second(ZORVANE_BOARD_BINARY, BoardArguments(shared), settings.serviceCores);
        // When the proxy is not installed this row is left out altogether, unlike a proxy that
        // fails to start, which is listed as "not run".
        if (LocalProxy::Installed()) {
            const TempFolder proxyFolder("zorvane-bench-proxy");
            // Created after both boards because it needs their ports, and for the same reason
            // destroyed before them.
            LocalProxy proxy(ZORVANE_BOARD_PROXY_SAMPLE, proxyFolder.Path(), first.Port(), second.Port(),
                             settings.serviceCores);
            rows.push_back(Measure(settings, "Redis store, two instances behind nginx", proxy.Port()));
        }
    }
    Print(rows, settings);
    return 0;
}

bool ReadSettings(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // An option that needs a value but comes last matches none of the value branches and ends
        // in the usage message. Where there is a value, `++i` consumes it so that it is not read
        // as an option.
        const bool hasValue = i + 1 < argc;
        if (option == "--hostile") {
            settings.hostile = true;
        } else if (option == "--seconds" && hasValue) {
            settings.seconds = std::atof(argv[++i]);
        } else if (option == "--clients" && hasValue) {
            settings.clients = std::atoi(argv[++i]);
        } else if (option == "--service-cores" && hasValue) {
            settings.serviceCores = argv[++i];
        } else if (option == "--earlier" && hasValue) {
            settings.earlierProgram = argv[++i];
        } else if (option == "--load-cores" && hasValue) {
            settings.loadCores = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_board [--hostile] [--seconds S] [--clients N] [--service-cores LIST] "
                                 "[--load-cores LIST] [--earlier PROGRAM]\n");
            return false;
        }
    }
    // atof and atoi give 0 for text that is not a number, so `--clients abc` is refused here along
    // with zero and negative values, without the usage message.
    return settings.seconds > 0 && settings.clients > 0;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ReadSettings(argc, argv, settings)) {
        return 2;
    }
    // Comes before either mode starts its load, since on Linux a new thread inherits the CPU mask
    // of the thread that creates it.
    PinToCpus(settings.loadCores);
    if (settings.hostile) {
        return RunHostileClients(ZORVANE_BOARD_BINARY, settings.serviceCores, settings.seconds);
    }
    return Throughput(settings);
}
