/*
 * Runs a small HTTP service for a score board on one event loop, with the slow board work handed
 * to a store. Serve waits on epoll, accepts clients, reads and judges their requests, submits
 * uploads to the store and writes the answers. The store's callbacks put finished pages in a
 * locked queue and wake the loop, so connections are touched by the loop's thread alone. A
 * connection moves from reading to waiting for the store to writing, and then back to reading or
 * to its end; a refusal skips the wait. Bind has to succeed before Serve, and Stop ends the loop.
 */
#include "boardservice/BoardServer.h"

#include "boardservice/BoardStore.h"
#include "boardservice/RequestHead.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace zv {

namespace {

// These ids travel in the same epoll field as connection ids, so connections are numbered from 3.
// The counter only goes up, unlike socket numbers, which the system reuses: a late event or answer
// for a closed connection finds nothing instead of a newer client.
constexpr std::uint64_t kListenerId = 0;
constexpr std::uint64_t kAnswersId = 1;
constexpr std::uint64_t kStopId = 2;
constexpr std::uint64_t kFirstConnectionId = 3;
// Both the longest wait in epoll and the shortest gap between two sweeps, so a connection may
// outlive its deadline by about this much.
constexpr auto kSweepEvery = std::chrono::milliseconds(100);
constexpr std::size_t kReadChunk = 4096;

// A status without a case here is worded as a server error, so a new status also needs its phrase
// in this list.
const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
    }
}

// The resulting text is the key for rate limiting and is compared letter by letter with the
// trusted proxy setting, which must therefore be spelled as inet_ntop writes it.
std::string PeerAddress(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    } else {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    }
    return text;
}

void Signal(int eventFd)
{
    const std::uint64_t one = 1;
    // The result can be ignored: if the counter is too full for another write, the descriptor is
    // readable already and the loop wakes anyway.
    [[maybe_unused]] const ssize_t written = write(eventFd, &one, sizeof one);
}

} // namespace

// The stage of a connection is told by two flags that are not set together: waitingForStore while
// an upload is with the store, and writing while an answer is being sent. With neither set, it is
// reading. The struct does not close its socket when destroyed; Close and the server's destructor
// do that.
struct BoardServer::Connection {
    std::uint64_t id = 0;
    int socket = -1;
    std::string peer;
    // Bytes received but not yet consumed; they may already hold the start of the next request.
    std::string input;
    // Set once the request line of the request being read has passed.
    std::optional<RequestHead> line;
    // Set together with line by CheckLine and taken out by Dispatch.
    std::optional<UploadRequest> upload;
    bool waitingForStore = false;
    // The client will send nothing more.
    bool peerDone = false;
    bool writing = false;
    // While the store works, this remembers whether the client wants the connection closed; Answer
    // then sets it afresh.
    bool closeAfterWrite = false;
    bool headOnly = false;
    std::string outputHead;
    // A shared, unchanging page, so many connections can send the same one without copying it. It
    // is null when the answer has no body to send.
    BoardPage outputBody;
    // Counts head and body as one run of bytes.
    std::size_t sent = 0;
    // One deadline serves all stages: it limits the request head, the answer or the idle time, and
    // is set to the maximum while the store works.
    Clock::time_point deadline;
};

// Store threads hand finished uploads to the event loop through this; it outlives the server for
// answers that arrive after it stopped.
class BoardServer::Answers {
public:
    Answers() : signal_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Answers() { close(signal_); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    int Signal() const { return signal_; }
    void Push(std::uint64_t connection, BoardPage board)
    {
        bool wasEmpty = false;
        {
            const std::lock_guard lock(mutex_);
            wasEmpty = ready_.empty();
            ready_.emplace_back(connection, std::move(board));
        }
        // Only the push that finds the queue empty wakes the loop. Three pushes before a Take
        // cause one wake-up, and that Take returns all three.
        if (wasEmpty) {
            // The namespace is needed because the member function Signal hides the free one.
            zv::Signal(signal_);
        }
    }
    std::vector<std::pair<std::uint64_t, BoardPage>> Take()
    {
        std::uint64_t count = 0;
        // The signal is cleared before the queue is taken. In the other order, an answer pushed in
        // between would lose its wake-up and stay in the queue, and later pushes would not signal
        // either, as the queue would no longer be empty. This way round, the worst case is a
        // wake-up that finds nothing.
        [[maybe_unused]] const ssize_t read = ::read(signal_, &count, sizeof count);
        const std::lock_guard lock(mutex_);
        return std::exchange(ready_, {});
    }

private:
    const int signal_;
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, BoardPage>> ready_;
};

// The two limiters read limits_, not the moved-from parameter, so limits_ must stay declared ahead
// of them in the class.
BoardServer::BoardServer(BoardStore& store, std::string writeCode, ServerLimits limits)
    : store_(store), writeCode_(std::move(writeCode)), limits_(std::move(limits)),
      rateLimiter_(limits_.ratePerSecond, limits_.rateBurst), refusalLog_(limits_.refusalLogsPerSecond),
      poller_(epoll_create1(EPOLL_CLOEXEC)), stopSignal_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      answers_(std::make_shared<Answers>()), nextId_(kFirstConnectionId)
{
    // Registered before Serve runs, and the signal is not read back anywhere. A Stop that comes
    // early is therefore kept, and Serve returns on its first round.
    epoll_event stop{EPOLLIN, {.u64 = kStopId}};
    epoll_ctl(poller_, EPOLL_CTL_ADD, stopSignal_, &stop);
    epoll_event answers{EPOLLIN, {.u64 = kAnswersId}};
    epoll_ctl(poller_, EPOLL_CTL_ADD, answers_->Signal(), &answers);
}

BoardServer::~BoardServer()
{
    // The queue of answers is left out here, because store callbacks may still share it; its last
    // owner closes its descriptor.
    for (auto& [id, connection] : connections_) {
        close(connection->socket);
    }
    if (listener_ >= 0) {
        close(listener_);
    }
    close(stopSignal_);
    close(poller_);
}

// Returns the port really bound, or -1 on failure. Port 0 lets the system choose one, which
// getsockname then reports. Only the first address found for the host is tried.
int BoardServer::Bind(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        return -1;
    }
    const int listener = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool bound = listener >= 0 && bind(listener, found->ai_addr, found->ai_addrlen) == 0 && listen(listener, 1024) == 0;
    freeaddrinfo(found);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (!bound || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return -1;
    }
    // Stored only after everything has succeeded, so Serve refuses to run after a failed Bind.
    listener_ = listener;
    epoll_event accept{EPOLLIN, {.u64 = kListenerId}};
    epoll_ctl(poller_, EPOLL_CTL_ADD, listener_, &accept);
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                               : reinterpret_cast<sockaddr_in&>(address).sin_port);
}

// Only raises the signal and does not wait for the loop. Open connections stay until the server is
// destroyed.
void BoardServer::Stop() { Signal(stopSignal_); }

// Returns true after Stop, and false when there is no listener or epoll fails.
bool BoardServer::Serve()
{
    if (listener_ < 0 || poller_ < 0) {
        return false;
    }
    std::array<epoll_event, 256> events{};
    for (;;) {
        const int count = epoll_wait(poller_, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(kSweepEvery.count()));
        // An interrupted wait leaves a count of -1, so the event loop below is skipped and the
        // sweep still gets its turn.
        if (count < 0 && errno != EINTR) {
            return false;
        }
        const Clock::time_point now = Clock::now();
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
            const std::uint32_t flags = events[static_cast<std::size_t>(i)].events;
            if (id == kStopId) {
                return true;
            }
            if (id == kListenerId) {
                Accept(now);
                continue;
            }
            if (id == kAnswersId) {
                DeliverAnswers(now);
                continue;
            }
            // Another event in the same batch may have closed this connection, for example when
            // its answer was delivered and written in full.
            const auto found = connections_.find(id);
            if (found == connections_.end()) {
                continue;
            }
            Connection& connection = *found->second;
            // Epoll reports these two flags even for a connection that watches for nothing, so a
            // client that disappears while the store works is removed here. Left alone, the event
            // would come back on every wait. During writing, the send itself finds the error.
            if ((flags & (EPOLLHUP | EPOLLERR)) != 0 && !connection.writing) {
                Close(id);
            } else if (connection.writing) {
                OnWritable(connection, now);
            } else if (!connection.waitingForStore) {
                OnReadable(connection, now);
            }
        }
        if (now - lastSweep_ >= kSweepEvery) {
            DropLateConnections(now);
        }
    }
}

void BoardServer::Accept(Clock::time_point now)
{
    // Takes waiting clients until accept4 has none left or fails; the listener does not block.
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int socket = accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            return;
        }
        // Clients over the limit are accepted and closed at once. Left in the queue, they would
        // keep the listener readable and the loop busy.
        if (connections_.size() >= limits_.maxConnections) {
            close(socket);
            continue;
        }
        const int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        connection->id = nextId_++;
        connection->socket = socket;
        connection->peer = PeerAddress(address);
        // The clock runs from the accept, so a client that connects and sends nothing is dropped
        // too.
        connection->deadline = now + limits_.headDeadline;
        epoll_event event{EPOLLIN, {.u64 = connection->id}};
        epoll_ctl(poller_, EPOLL_CTL_ADD, socket, &event);
        // The move is only a cast until the map takes the pointer, so the id can still be read in
        // the same call.
        connections_.emplace(connection->id, std::move(connection));
    }
}

void BoardServer::OnReadable(Connection& connection, Clock::time_point now)
{
    const bool wasIdle = connection.input.empty();
    char chunk[kReadChunk];
    // Input may pass the limit by up to one chunk, which is enough for HandleInput to see that the
    // head is too long. Anything further stays in the socket.
    while (connection.input.size() <= limits_.maxHeadBytes && !connection.peerDone) {
        const ssize_t received = recv(connection.socket, chunk, sizeof chunk, 0);
        if (received > 0) {
            connection.input.append(chunk, static_cast<std::size_t>(received));
        } else if (received == 0) {
            // The client may have shut its side after its last request: that one is still answered.
            connection.peerDone = true;
        } else if (errno != EINTR) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Close(connection.id);
                return;
            }
            break;
        }
    }
    // The deadline is set when the first bytes of a request arrive, and later bytes do not extend
    // it. A client that sends one byte at a time still has to finish the head within headDeadline.
    if (wasIdle && !connection.input.empty()) {
        connection.deadline = now + limits_.headDeadline;
    }
    // HandleInput may close and destroy the connection, so the id is copied first and the
    // connection looked up again afterwards; the reference must not be used past that call.
    const std::uint64_t id = connection.id;
    HandleInput(connection, now);
    const auto found = connections_.find(id);
    // The client has finished and no answer is under way, so whatever input is left is a request
    // that cannot be completed.
    if (found != connections_.end() && found->second->peerDone && !found->second->waitingForStore &&
        !found->second->writing) {
        Close(id);
    }
}

// Handles at most one request from the input: the request line once, then the rest of the head
// when its blank line has arrived. A return may mean that more bytes are needed, that the store
// has the upload, or that the request was refused, in which case the connection may be gone.
void BoardServer::HandleInput(Connection& connection, Clock::time_point now)
{
    if (!connection.line && !CheckLine(connection, now)) {
        return;
    }
    const std::string& input = connection.input;
    std::size_t end = input.find("\r\n\r\n");
    std::size_t skip = 4;
    if (end == std::string::npos) {
        end = input.find("\n\n");
        skip = 2;
    }
    // The limit applies to the head, not to all buffered bytes. With a limit of 1000, a head whose
    // blank line ends at byte 994 passes even if 3000 bytes are buffered, while 1001 bytes without
    // a blank line are refused. Shorter input waits for more.
    if (end == std::string::npos || end + skip > limits_.maxHeadBytes) {
        if (input.size() > limits_.maxHeadBytes) {
            Refuse(connection, 431, "the request head is longer than " + std::to_string(limits_.maxHeadBytes) + " bytes",
                   false, now);
        }
        return;
    }
    RequestHead head = *connection.line;
    const std::size_t lineEnd = input.find('\n');
    // Passes what follows the request line, blank line included. For "GET / HTTP/1.1" with CRLF
    // endings and no fields, end is 14 and lineEnd is 15, so two bytes remain: the closing CRLF.
    const bool readable = head.ReadFields(std::string_view(input).substr(lineEnd + 1, end + skip - lineEnd - 1));
    // Erased after the fields are read, since the view above points into this string. Bytes of a
    // following request stay.
    connection.input.erase(0, end + skip);
    if (!readable) {
        Refuse(connection, 400, "a header line is malformed", false, now);
    } else if (head.hasBody) {
        Refuse(connection, 413, "requests to the board carry no body", false, now);
    } else {
        Dispatch(connection, head, now);
    }
}

// The write code is judged from the request line alone: a stranger's headers are never waited for.
bool BoardServer::CheckLine(Connection& connection, Clock::time_point now)
{
    const std::size_t lineEnd = connection.input.find('\n');
    // A false return covers two cases, a line that is still incomplete and a line that was
    // refused. HandleInput stops in both.
    if (lineEnd == std::string::npos) {
        if (connection.input.size() > limits_.maxHeadBytes) {
            Refuse(connection, 431, "the request line is too long", false, now);
        }
        return false;
    }
    std::optional<RequestHead> line = RequestHead::FromLine(std::string_view(connection.input).substr(0, lineEnd));
    if (!line) {
        Refuse(connection, 400, "not an HTTP/1.1 request line", false, now);
        return false;
    }
    // Behind the proxy, many clients share one peer address, so a limit here would count them as
    // one. Dispatch limits them once the headers have named the real client. An empty setting
    // means that no peer counts as the proxy.
    const bool behindProxy = !limits_.trustedProxy.empty() && connection.peer == limits_.trustedProxy;
    if (!behindProxy && !rateLimiter_.Allow(connection.peer, now)) {
        Refuse(connection, 429, "too many requests from this address", false, now);
        return false;
    }
    UploadRequest upload = UploadRequest::Parse(line->target, writeCode_);
    // Other faults in the upload stay in its status and are answered by Dispatch, after the whole
    // head has been read, so the connection can remain open for the next request.
    if (upload.status == 403) {
        Refuse(connection, 403, upload.problem, false, now);
        return false;
    }
    if (line->method != "GET") {
        // Set before the refusal, because Answer reads it to leave out the body.
        connection.headOnly = line->method == "HEAD";
        Refuse(connection, 405, "only GET is served", false, now);
        return false;
    }
    connection.line = std::move(line);
    connection.upload = std::move(upload);
    return true;
}

void BoardServer::Dispatch(Connection& connection, const RequestHead& head, Clock::time_point now)
{
    // Taken out and both fields reset, so the next request on this connection goes through
    // CheckLine again.
    const UploadRequest upload = std::move(*connection.upload);
    connection.line.reset();
    connection.upload.reset();
    const bool behindProxy = !limits_.trustedProxy.empty() && connection.peer == limits_.trustedProxy;
    // The address from the header counts only when the proxy sent it, since another peer could
    // write whatever it liked there. If the proxy names no client, its own address is used.
    const std::string& client = behindProxy && !head.realAddress.empty() ? head.realAddress : connection.peer;
    if (behindProxy && !rateLimiter_.Allow(client, now)) {
        Refuse(connection, 429, "too many requests from " + client, head.keepAlive, now);
        return;
    }
    if (upload.status != 200) {
        Refuse(connection, upload.status, upload.problem, head.keepAlive, now);
        return;
    }
    connection.waitingForStore = true;
    connection.closeAfterWrite = !head.keepAlive || connection.peerDone;
    // The time now depends on the store, so the client cannot be late. The store has to call back
    // for every job, with null for a failure, or the connection waits until the client leaves.
    connection.deadline = Clock::time_point::max();
    Watch(connection, 0);
    store_.Submit(BoardJob{BoardUpload{upload.name, upload.score, upload.seconds, upload.shortText},
                           [answers = answers_, id = connection.id](BoardPage board) {
                               answers->Push(id, std::move(board));
                           }});
}

void BoardServer::DeliverAnswers(Clock::time_point now)
{
    static const BoardPage kNotWritten = std::make_shared<const std::string>("the board could not be written\n");
    for (auto& [id, board] : answers_->Take()) {
        const auto found = connections_.find(id);
        // The client left while the store was working, so its answer is dropped.
        if (found == connections_.end()) {
            continue;
        }
        Connection& connection = *found->second;
        connection.waitingForStore = false;
        // A null board is the store's sign of failure and becomes a 500.
        Answer(connection, board ? 200 : 500, board ? board : kNotWritten, !connection.closeAfterWrite, now);
    }
}

// The answer is written at once and may close the connection, so callers must not use it after
// this returns. Keeping it open is an option only from Dispatch, where the whole head has already
// been consumed.
void BoardServer::Refuse(Connection& connection, int status, const std::string& problem, bool keepOpen,
                         Clock::time_point now)
{
    refusalLog_.Refused(connection.peer, status, problem, now);
    if (!keepOpen) {
        // Whatever else the client sent is not read, so it cannot be taken for a next request.
        connection.input.clear();
        connection.line.reset();
        shutdown(connection.socket, SHUT_RD);
    }
    Answer(connection, status, std::make_shared<const std::string>(problem + "\n"), keepOpen, now);
}

void BoardServer::Answer(Connection& connection, int status, BoardPage body, bool keepOpen, Clock::time_point now)
{
    // Measured before the body is dropped, so an answer to HEAD still states the length that the
    // body would have had.
    const std::size_t length = body->size();
    if (connection.headOnly) {
        body = nullptr;
    }
    connection.outputHead = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                            "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(length) +
                            (status == 405 ? "\r\nAllow: GET" : "") +
                            (keepOpen ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    connection.outputBody = std::move(body);
    connection.sent = 0;
    // Set before the first attempt to write, so that if the socket fills up, later events lead
    // back to OnWritable.
    connection.writing = true;
    // A client that will send nothing more is closed after this answer, even if it asked to keep
    // the connection.
    connection.closeAfterWrite = !keepOpen || connection.peerDone;
    connection.deadline = now + limits_.writeDeadline;
    OnWritable(connection, now);
}

// Sends the rest of the answer from the position in sent, so it can be called again after a
// partial write. With a head of 150 bytes, a body of 400 and 200 sent, the head is skipped and the
// body continues at byte 50 with 350 to go.
void BoardServer::OnWritable(Connection& connection, Clock::time_point now)
{
    const std::size_t headSize = connection.outputHead.size();
    const std::size_t total = headSize + (connection.outputBody ? connection.outputBody->size() : 0);
    while (connection.sent < total) {
        std::array<iovec, 2> parts{};
        std::size_t used = 0;
        if (connection.sent < headSize) {
            parts[used++] = {connection.outputHead.data() + connection.sent, headSize - connection.sent};
        }
        if (connection.outputBody) {
            const std::size_t bodySent = connection.sent > headSize ? connection.sent - headSize : 0;
            // sendmsg only reads from the buffer, so removing const does not alter the shared
            // page.
            parts[used++] = {const_cast<char*>(connection.outputBody->data()) + bodySent,
                             connection.outputBody->size() - bodySent};
        }
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = used;
        // Without MSG_NOSIGNAL, writing to a client that has left would raise SIGPIPE, which ends
        // the process by default.
        const ssize_t written = sendmsg(connection.socket, &message, MSG_NOSIGNAL);
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket is full, so the loop waits until it can be written again. The deadline is
            // not renewed: the whole answer has to leave within writeDeadline.
            Watch(connection, EPOLLOUT);
            return;
        }
        if (written < 0 && errno != EINTR) {
            Close(connection.id);
            return;
        }
        // An interrupted send adds nothing, and the loop tries again.
        connection.sent += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    if (connection.closeAfterWrite) {
        Close(connection.id);
        return;
    }
    connection.writing = false;
    connection.headOnly = false;
    // Releases the page, so an idle connection does not keep an old board in memory.
    connection.outputBody.reset();
    connection.deadline = now + (connection.input.empty() ? limits_.idleDeadline : limits_.headDeadline);
    Watch(connection, EPOLLIN);
    // These bytes have already left the socket, so epoll will not report them; a request buffered
    // behind the last one must be handled now. The connection may be gone afterwards, which is why
    // nothing follows this call.
    if (!connection.input.empty()) {
        HandleInput(connection, now);
    }
}

// Replaces the previous set of events; 0 leaves just the hang-up and error reports that epoll
// always makes.
void BoardServer::Watch(const Connection& connection, std::uint32_t events)
{
    epoll_event event{events, {.u64 = connection.id}};
    epoll_ctl(poller_, EPOLL_CTL_MOD, connection.socket, &event);
}

// Destroys the connection, so references to it are invalid afterwards. An id that is already gone
// is ignored.
void BoardServer::Close(std::uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    // Closing the socket also takes it out of epoll, as no other descriptor refers to it.
    close(found->second->socket);
    connections_.erase(found);
}

void BoardServer::DropLateConnections(Clock::time_point now)
{
    lastSweep_ = now;
    // The ids are collected first, because Close erases from the map that this loop walks through.
    std::vector<std::uint64_t> late;
    for (const auto& [id, connection] : connections_) {
        if (connection->deadline < now) {
            late.push_back(id);
        }
    }
    for (const std::uint64_t id : late) {
        Close(id);
    }
}

} // namespace zv
