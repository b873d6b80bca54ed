/*
 * Measures how well a local board service keeps serving ordinary clients while other clients
 * misuse it. RunHostileClients walks through the table from Attacks and gives each entry a fresh
 * service, a set of attacker threads and an ordinary load from LoadGenerator. The threads run
 * Repeat or SlowHeads over plain loopback sockets until the shared `stop` flag is set, and count
 * what they sent and what was accepted in a shared Tally. Once the load ends, the threads are
 * stopped and joined, and one table row is printed from the load result, the tally and the
 * service's memory figures.
 */
#include "HostileClients.h"

#include "boardservice/harness/LoadGenerator.h"
#include "boardservice/harness/LocalBoard.h"
#include "boardservice/harness/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace zv::harness;
using namespace std::chrono_literals;

constexpr const char* kCode = "bench-hostile-code";

// A connection from 127.0.0.1; the ordinary clients come from 127.0.0.2 and up.
int Connect(int port, bool blocking)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    // 300 ms for sends and receives alike. Without a limit, a service that stops reading or
    // answering would hold an attacker thread in the call, and the join at the end of the row
    // would wait with it.
    const timeval wait{0, 300000};
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A non-blocking connect normally reports EINPROGRESS while the handshake is still under way,
    // so that is not treated as a failure.
    if (connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        close(socket);
        return -1;
    }
    return socket;
}

bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a connection the service has closed into an error return.
        // Without it SIGPIPE would end the whole benchmark, and being cut off is an expected
        // outcome here.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        // send may take only part of the bytes, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Returns the request line and the Host header without the blank line that ends a head. Callers
// add "\r\n" to finish it, or more headers first, as the header and body attacks do.
std::string Upload(const std::string& rest, const std::string& method = "GET")
{
    return method + " /" + kCode + "/add-pipe/" + rest + " HTTP/1.1\r\nHost: board\r\n";
}

// Counts the answers with status 200 that hostile clients got: uploads the service took from them.
struct Tally {
    std::atomic<std::size_t> requests{0};
    std::atomic<std::size_t> accepted{0};
};

// Sends `head`, then `filler` over and over up to `fillerBytes`, reads one answer; again and again.
void Repeat(int port, const std::atomic<bool>& stop, const std::string& head, const std::string& filler,
            std::size_t fillerBytes, Tally& tally)
{
    while (!stop) {
        const int socket = Connect(port, true);
        if (socket < 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        bool open = SendAll(socket, head);
        // An empty `filler` never advances `sent`, so it must come with `fillerBytes` 0, which
        // skips the loop. `stop` is checked between pieces because a 500 MB body could otherwise
        // outlast the row.
        for (std::size_t sent = 0; open && sent < fillerBytes && !stop; sent += filler.size()) {
            open = SendAll(socket, filler);
        }
        char answer[16] = {};
        // Counted even when the service cut the connection midway, so this is the number of
        // attempts that got a connection.
        ++tally.requests;
        // "HTTP/1.1 200" is 12 characters long. At most 15 bytes are read into the 16 zeroed ones,
        // so the text stays terminated.
        if (recv(socket, answer, sizeof answer - 1, 0) > 12 && std::string(answer).rfind("HTTP/1.1 200", 0) == 0) {
            ++tally.accepted;
        }
        close(socket);
    }
}

// 500 connections that each send one more byte of a head every second.
void SlowHeads(int port, const std::atomic<bool>& stop, Tally& tally)
{
    const std::string head = Upload("Slow/1/0/x") + "\r\n";
    std::vector<int> sockets(500, -1);
    std::vector<std::size_t> sent(sockets.size(), 0);
    while (!stop) {
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            // A free slot only connects in this round and sends its first byte in the next one,
            // about a second later, which gives the non-blocking connect time to finish.
            if (sockets[i] < 0) {
                sockets[i] = Connect(port, false);
                sent[i] = 0;
                ++tally.requests;
                continue;
            }
            // The head is 69 bytes long, so at one byte a round it takes over a minute to
            // complete; the modulo then starts it again. A failed send frees the slot, and the
            // next round opens a new connection in it.
            if (send(sockets[i], head.data() + sent[i] % head.size(), 1, MSG_NOSIGNAL) != 1) {
                close(sockets[i]);
                sockets[i] = -1;
            }
            ++sent[i];
        }
        // The second is slept in ten parts so that `stop` is noticed within about 100 ms.
        for (int tick = 0; tick < 10 && !stop; ++tick) {
            std::this_thread::sleep_for(100ms);
        }
    }
    for (const int socket : sockets) {
        if (socket >= 0) {
            close(socket);
        }
    }
}

// `run` is called once on each of `threads` threads and has to return soon after `stop` turns
// true. It may be empty only when `threads` is 0, as in the baseline row.
struct Attack {
    std::string what;
    std::function<void(int port, const std::atomic<bool>& stop, Tally& tally)> run;
    int threads = 8;
};

std::vector<Attack> Attacks()
{
    // "X-Pad: " and the line end take 9 bytes, so the whole line is exactly 65536 bytes and 1600
    // of them make up the 100 MB. The lambdas capture these strings by copy because they outlive
    // this function.
    const std::string headerLine = "X-Pad: " + std::string(65536 - 9, 'a') + "\r\n";
    const std::string body(65536, 'b');
    return {
        {"none (ordinary clients only)", nullptr, 0},
        {"500 slow heads (a byte a second each)", SlowHeads, 1},
        {"huge headers (8 clients, 100 MB each)",
         [=](int port, const std::atomic<bool>& stop, Tally& tally) {
             Repeat(port, stop, Upload("Huge/1/0/x"), headerLine, 100u << 20, tally);
         }},
        {"bodies (8 clients, 500 MB each)",
         [=](int port, const std::atomic<bool>& stop, Tally& tally) {
             // 500u << 20 is 524288000, the same as the Content-Length; the two have to change
             // together.
             Repeat(port, stop, Upload("Body/1/0/x", "POST") + "Content-Length: 524288000\r\n\r\n", body, 500u << 20,
                    tally);
         }},
        {"HEAD uploads (8 clients)",
         [](int port, const std::atomic<bool>& stop, Tally& tally) {
             Repeat(port, stop, Upload("Head/1/0/x", "HEAD") + "\r\n", "", 0, tally);
         }},
        {"bad names: zero-width, bidi override (8 clients)",
         [](int port, const std::atomic<bool>& stop, Tally& tally) {
             Repeat(port, stop, Upload("An%E2%80%8Bn%E2%80%AE/1/0/x") + "\r\n", "", 0, tally);
         }},
        {"flood of good uploads from one address (32 clients)",
         [](int port, const std::atomic<bool>& stop, Tally& tally) {
             Repeat(port, stop, Upload("Flood/1/0/x") + "\r\n", "", 0, tally);
         },
         32},
    };
}

} // namespace

int RunHostileClients(const std::string& boardProgram, const std::string& serviceCores, double seconds)
{
    const TempFolder folder("zorvane-bench-hostile");
    std::printf("\nthe service on cores %s with its default limits; 50 ordinary clients from other addresses, "
                "each uploading every 20 ms; %.0f s for each row\n\n",
                serviceCores.c_str(), seconds);
    std::printf("| hostile clients | service VmHWM MB | VmRSS MB | others' uploads/s | others' p50 ms | others' p99 ms | "
                "others' errors | hostile requests | hostile uploads taken |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int row = 0;
    for (const Attack& attack : Attacks()) {
        const std::string data = folder.Path() + "/board" + std::to_string(row++) + ".db";
        // A new process and database for each row, because VmHWM is a peak that never falls by
        // itself and would carry one attack's memory over into the next.
        LocalBoard board(boardProgram, {"--store", "sqlite:" + data, "--write-code", kCode}, serviceCores);
        if (board.Port() < 0) {
            std::fprintf(stderr, "the service did not start\n");
            return 1;
        }
        std::atomic<bool> stop{false};
        Tally tally;
        std::vector<std::thread> attackers;
        for (int i = 0; i < attack.threads; ++i) {
            // Captures by reference, which holds because the threads are joined before this pass
            // of the loop ends.
            attackers.emplace_back([&] { attack.run(board.Port(), stop, tally); });
        }
        LoadPlan plan;
        plan.port = board.Port();
        plan.writeCode = kCode;
        plan.clients = 50;
        plan.pause = 20ms;
        plan.duration = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        const LoadResult others = LoadGenerator::Run(plan);
        // Set only after the ordinary load has finished, so the attack covers its whole duration.
        // The joins make the tally final before it is printed.
        stop = true;
        for (std::thread& attacker : attackers) {
            attacker.join();
        }
        // The memory is read while `board` is still in scope, since the figures belong to the
        // running process.
        std::printf("| %s | %.1f | %.1f | %.0f | %.1f | %.1f | %zu | %zu | %zu |\n", attack.what.c_str(),
                    static_cast<double>(board.Process().MemoryKb("VmHWM")) / 1024.0,
                    static_cast<double>(board.Process().MemoryKb("VmRSS")) / 1024.0, others.UploadsPerSecond(),
                    others.p50Ms, others.p99Ms, others.errors, tally.requests.load(), tally.accepted.load());
        std::fflush(stdout);
    }
    return 0;
}
