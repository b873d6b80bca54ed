/*
 * Sends uploads to a board service over loopback from many simulated clients on one thread, using
 * non-blocking sockets and epoll. Each pass of Go first tends the clients, which times out late
 * requests and starts new ones, and then lets OnReady handle the sockets that epoll reports. A
 * client has at most one request in flight, so its next upload waits for an answer or a failure.
 * Latencies and acknowledged scores gather during the run, and the percentiles are worked out at
 * the end.
 */
#include "boardservice/harness/LoadGenerator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zv::harness {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps a client whose connection failed from trying again on each pass of the loop.
constexpr auto kReconnectPause = std::chrono::milliseconds(10);

// One simulated client, reused for its successive requests. The socket is -1 while there is no
// connection, and `connecting` holds until epoll reports how the connect ended. `inFlight` can be
// true during that time: the request is then already built and waits to be sent.
struct Client {
    int index = 0;
    int socket = -1;
    bool connecting = false;
    bool inFlight = false;
    std::size_t sentUploads = 0;
    std::string request;
    std::size_t requestSent = 0;
    std::string response;
    std::string name;
    int score = 0;
    Clock::time_point started;
    Clock::time_point retryAt;
};

struct Answer {
    int status = 0;
    std::size_t length = 0;
    bool closes = false;
};

// The status and whole length of a complete answer in `response`, or nothing while it is partial.
std::optional<Answer> CompleteAnswer(const std::string& response)
{
    const std::size_t headEnd = response.find("\r\n\r\n");
    // "HTTP/1.1 200" is 12 characters long and its status starts at offset 9, where the number is
    // read below.
    if (headEnd == std::string::npos || response.size() < 12) {
        return std::nullopt;
    }
    Answer answer;
    answer.status = std::atoi(response.c_str() + 9);
    const std::string head = response.substr(0, headEnd);
    const std::size_t lengthField = head.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", matched in exactly this spelling. Without the field
    // the body counts as empty.
    const std::size_t bodyLength =
        lengthField == std::string::npos ? 0 : std::strtoul(head.c_str() + lengthField + 16, nullptr, 10);
    answer.closes = head.find("Connection: close") != std::string::npos;
    // The 4 is the blank line that ends the head: a head of 60 bytes and a body of 100 make 164.
    answer.length = headEnd + 4 + bodyLength;
    if (response.size() < answer.length) {
        return std::nullopt;
    }
    return answer;
}

// Needs ascending input and rounds the index down: for 200 samples, 0.99 * 199 = 197.01 picks
// index 197. No samples give 0.
double Percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty()) {
        return 0;
    }
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

// Holds the state of one run. It keeps a reference to the plan, which must outlive it, and the
// client list keeps its size because epoll events name clients by their index.
class LoadRun {
public:
    LoadRun(const LoadPlan& plan, const std::atomic<bool>* stop)
        : plan_(plan), stop_(stop), poller_(epoll_create1(EPOLL_CLOEXEC)),
          clients_(static_cast<std::size_t>(plan.clients))
    {
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            clients_[i].index = static_cast<int>(i);
        }
    }
    ~LoadRun()
    {
        for (Client& client : clients_) {
            Disconnect(client);
        }
        close(poller_);
    }
    LoadRun(const LoadRun&) = delete;
    LoadRun& operator=(const LoadRun&) = delete;

    LoadResult Go()
    {
        const Clock::time_point begin = Clock::now();
        const Clock::time_point end = begin + plan_.duration;
        // No upload starts after `end`; those in flight get one more request timeout to be
        // answered.
        const Clock::time_point drainEnd = end + plan_.requestTimeout;
        std::array<epoll_event, 256> events{};
        Clock::time_point lastAnswer = begin;
        for (;;) {
            const Clock::time_point now = Clock::now();
            // The stop flag ends the issuing of uploads, but the loop goes on until requests in
            // flight are answered or fail.
            const bool issuing = now < end && !(stop_ != nullptr && stop_->load());
            const bool anyInFlight =
                std::any_of(clients_.begin(), clients_.end(), [](const Client& c) { return c.inFlight; });
            // Lets the run finish early once each client has used up its quota; a quota of 0 means
            // no limit.
            const bool anyLeft = issuing && std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) {
                                     return plan_.uploadsPerClient == 0 || c.sentUploads < plan_.uploadsPerClient;
                                 });
            if ((!anyInFlight && !anyLeft) || now > drainEnd) {
                break;
            }
            for (Client& client : clients_) {
                Tend(client, now, issuing);
            }
            // Wakes after at most 2 ms even when no socket is ready, so that timeouts, pauses and
            // the stop flag are noticed.
            const int count = epoll_wait(poller_, events.data(), static_cast<int>(events.size()), 2);
            // Read again after the wait, since the time from the top of the loop would make
            // latencies too short.
            const Clock::time_point after = Clock::now();
            for (int i = 0; i < count; ++i) {
                Client& client = clients_[events[static_cast<std::size_t>(i)].data.u64];
                if (OnReady(client, after)) {
                    lastAnswer = after;
                }
            }
        }
        // Measured up to the last answer, so waiting for requests that stay unanswered does not
        // lengthen the time.
        result_.seconds = std::chrono::duration<double>(lastAnswer - begin).count();
        std::sort(latenciesMs_.begin(), latenciesMs_.end());
        result_.p50Ms = Percentile(latenciesMs_, 0.50);
        result_.p99Ms = Percentile(latenciesMs_, 0.99);
        return result_;
    }

private:
    // Closes the connection as well, because a late answer on it would be taken for the answer to
    // the next request. A connection lost while idle is not counted as an error.
    void Fail(Client& client, Clock::time_point now)
    {
        if (client.inFlight) {
            ++result_.errors;
        }
        client.inFlight = false;
        Disconnect(client);
        client.retryAt = now + kReconnectPause;
    }

    // Times out a late answer, and starts the next upload of an idle client while issuing.
    void Tend(Client& client, Clock::time_point now, bool issuing)
    {
        if (client.inFlight && now - client.started > plan_.requestTimeout) {
            // Fail moves retryAt past `now`, so the check below does not start a new upload in the
            // same pass.
            Fail(client, now);
        }
        if (!client.inFlight && issuing && now >= client.retryAt) {
            StartNext(client, now);
        }
    }

    void StartNext(Client& client, Clock::time_point now)
    {
        if (plan_.uploadsPerClient != 0 && client.sentUploads >= plan_.uploadsPerClient) {
            return;
        }
        if (client.socket < 0 && !Connect(client)) {
            client.retryAt = now + kReconnectPause;
            return;
        }
        // Counts attempts, so a failed upload is not repeated. With 4 names per client, client 2
        // at step 5 uses the prefix plus "2n1" and a score of 6. Scores rise with each step, so a
        // name's next upload beats its previous one.
        const int step = static_cast<int>(client.sentUploads++);
        client.name = plan_.namePrefix + std::to_string(client.index) + "n" + std::to_string(step % plan_.namesPerClient);
        client.score = step + 1;
        client.request = "GET /" + plan_.writeCode + "/add-pipe/" + client.name + "/" + std::to_string(client.score) +
                         "/1/Chad HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        client.requestSent = 0;
        client.response.clear();
        client.inFlight = true;
        client.started = now;
        // While the connection is still being made, OnReady sends the request once it is up.
        if (!client.connecting) {
            Send(client, now);
        }
    }

    bool Connect(Client& client)
    {
        client.socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(client.socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in source{};
        // Spreads the clients over several loopback addresses, so a service that limits each
        // address sees more than one client. With 4 source addresses, client 5 gets 5 % 4 = 1. The
        // port is left at 0 for the system to choose.
        source.sin_family = AF_INET;
        source.sin_addr.s_addr =
            htonl(INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(client.index % plan_.sourceAddresses));
        bind(client.socket, reinterpret_cast<sockaddr*>(&source), sizeof source);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(plan_.port));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int connected = connect(client.socket, reinterpret_cast<sockaddr*>(&target), sizeof target);
        // A non-blocking connect normally reports EINPROGRESS and finishes later; other errors
        // mean there is no connection to wait for.
        if (connected != 0 && errno != EINPROGRESS) {
            Disconnect(client);
            return false;
        }
        client.connecting = connected != 0;
        // A pending connect shows its end by becoming writable. Afterwards only input is watched,
        // because an idle connected socket is almost always writable and would wake the loop
        // constantly.
        epoll_event event{static_cast<std::uint32_t>(client.connecting ? EPOLLOUT : EPOLLIN),
                          {.u64 = static_cast<std::uint64_t>(client.index)}};
        epoll_ctl(poller_, EPOLL_CTL_ADD, client.socket, &event);
        return true;
    }

    // Can be called on a client without a connection. Closing the socket also takes it out of the
    // epoll set.
    void Disconnect(Client& client)
    {
        if (client.socket >= 0) {
            close(client.socket);
        }
        client.socket = -1;
        client.connecting = false;
    }

    void Send(Client& client, Clock::time_point now)
    {
        while (client.requestSent < client.request.size()) {
            // MSG_NOSIGNAL turns a send to a closed peer into an error return; otherwise SIGPIPE
            // would by default end the process.
            const ssize_t sent = send(client.socket, client.request.data() + client.requestSent,
                                      client.request.size() - client.requestSent, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno != EAGAIN) {
                    Fail(client, now);
                }
                return;
            }
            client.requestSent += static_cast<std::size_t>(sent);
        }
    }

    // True when an answer came in.
    bool OnReady(Client& client, Clock::time_point now)
    {
        if (client.socket < 0) {
            return false;
        }
        if (client.connecting) {
            int failure = 0;
            socklen_t length = sizeof failure;
            // The socket becomes writable after a failed connect too, so SO_ERROR has to tell the
            // two outcomes apart.
            getsockopt(client.socket, SOL_SOCKET, SO_ERROR, &failure, &length);
            if (failure != 0) {
                Fail(client, now);
                return false;
            }
            client.connecting = false;
            epoll_event event{EPOLLIN, {.u64 = static_cast<std::uint64_t>(client.index)}};
            epoll_ctl(poller_, EPOLL_CTL_MOD, client.socket, &event);
            Send(client, now);
            return false;
        }
        char chunk[65536];
        // Reads until the socket is drained, since an answer may arrive in several pieces;
        // `response` keeps a partial one for the next event.
        for (;;) {
            const ssize_t received = recv(client.socket, chunk, sizeof chunk, 0);
            if (received > 0) {
                client.response.append(chunk, static_cast<std::size_t>(received));
                continue;
            }
            if (received == 0 || errno != EAGAIN) {
                Fail(client, now);
                return false;
            }
            break;
        }
        const std::optional<Answer> answer = CompleteAnswer(client.response);
        if (!answer || !client.inFlight) {
            return false;
        }
        client.inFlight = false;
        client.retryAt = now + plan_.pause;
        if (answer->status == 200) {
            ++result_.answered;
            latenciesMs_.push_back(std::chrono::duration<double, std::milli>(now - client.started).count());
            // Records the highest score answered with 200 for each name, so it tells which uploads
            // the service has confirmed. A new name starts at 0.
            int& best = result_.acknowledged[client.name];
            best = std::max(best, client.score);
        } else {
            // An answer with another status counts as an error, yet still returns true and so
            // extends the measured time.
            ++result_.errors;
        }
        if (answer->closes) {
            Disconnect(client);
        }
        return true;
    }

    const LoadPlan& plan_;
    const std::atomic<bool>* const stop_;
    const int poller_;
    std::vector<Client> clients_;
    std::vector<double> latenciesMs_;
    LoadResult result_;
};

} // namespace

// Blocks the calling thread until the run is over. `stop` may be null; otherwise another thread
// can set it to end the run early.
LoadResult LoadGenerator::Run(const LoadPlan& plan, const std::atomic<bool>* stop)
{
    LoadRun run(plan, stop);
    return run.Go();
}

} // namespace zv::harness
