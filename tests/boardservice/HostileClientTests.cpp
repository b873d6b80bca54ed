/*
 * Runs the board service on a thread of the test process and sends it malformed, oversized, slow
 * and flooding HTTP over loopback. Each test first calls Serve with its limits, which opens a
 * fresh store, binds a port and starts the thread; TearDown stops the server and joins it.
 * RawConnection lets a test choose the exact bytes and leave a request unfinished, while
 * GameUpload sends an ordinary upload to show that the service still answers. Store and log live
 * in this process, so the tests read them directly.
 */
#include "boardservice/BoardServer.h"
#include "boardservice/BoardStore.h"
#include "boardservice/RawConnection.h"
#include "boardservice/harness/TempFolder.h"
#include "platform/core/Log.h"
#include "platform/services/leaderboard/BoardText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/resource.h>

#include <memory>
#include <thread>
#include <vector>

namespace zv {
namespace {

using test::RawConnection;

constexpr const char* kCode = "hostile-code";
constexpr int kAnswerMs = 3000;

ServerLimits ShortLimits()
{
    ServerLimits limits;
    limits.headDeadline = std::chrono::milliseconds(300);
    limits.idleDeadline = std::chrono::milliseconds(400);
    limits.ratePerSecond = 0;
    return limits;
}

// Gives the request line alone, so the caller adds the headers and the blank line that completes
// the head. UploadLine("Ann/5/0/Chad") is "GET /hostile-code/add-pipe/Ann/5/0/Chad HTTP/1.1" and
// its line end.
std::string UploadLine(const std::string& rest, const std::string& method = "GET")
{
    return method + " /" + kCode + "/add-pipe/" + rest + " HTTP/1.1\r\n";
}

// The service in this process over a fresh SQLite file, with the limits a test gives it.
class HostileClients : public testing::Test {
protected:
    void Serve(ServerLimits limits)
    {
        std::string error;
        store_ = BoardStore::Open("sqlite:" + folder_.Path() + "/board.db", error);
        ASSERT_TRUE(store_) << error;
        server_ = std::make_unique<BoardServer>(*store_, kCode, std::move(limits));
        // Port 0 lets the system pick a free port, which Bind returns; the clients need it in
        // port_.
        port_ = server_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->Serve(); });
    }
    void TearDown() override
    {
        if (server_) {
            // Stop comes first because the thread is inside Serve and join waits until that
            // returns. server_ is null when the store did not open, and then no thread was started
            // either.
            server_->Stop();
            thread_.join();
        }
    }

    // An ordinary game upload on a connection of its own; its status, 0 when there was no answer.
    int GameUpload(const std::string& name, int score)
    {
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(2);
        client.set_read_timeout(3);
        const auto answer = client.Get("/" + std::string(kCode) + "/add-pipe/" + name + "/" + std::to_string(score) + "/0/Chad");
        return answer ? answer->status : 0;
    }

    CapturingLogSink log_;
    ScopedLogSink logScope_{log_};
    harness::TempFolder folder_{"zorvane-board-hostile"};
    // Members are destroyed in reverse order, so the server goes before the store it refers to,
    // and the store before its folder.
    std::unique_ptr<BoardStore> store_;
    std::unique_ptr<BoardServer> server_;
    int port_ = -1;
    std::thread thread_;
};

TEST_F(HostileClients, RefusedRequestsStoreNothing)
{
    Serve(ShortLimits());
    const std::string hugeHeaders = UploadLine("Huge/1/0/x") + std::string(200, 'X') + ": " + std::string(100000, 'a') + "\r\n\r\n";
    struct Case {
        std::string request;
        int status;
    };
    // A GET that announces a body gets 413 from its headers alone: the 200000000-byte case sends
    // none of those bytes, and the chunked case gives no length at all.
    const Case cases[] = {
        {UploadLine("Head/1/0/x", "HEAD") + "\r\n", 405},
        {UploadLine("Post/1/0/x", "POST") + "Content-Length: 5\r\n\r\nhello", 405},
        {UploadLine("Put/1/0/x", "PUT") + "\r\n", 405},
        {UploadLine("Body/1/0/x") + "Content-Length: 5\r\n\r\nhello", 413},
        {UploadLine("Big/1/0/x") + "Content-Length: 200000000\r\n\r\n", 413},
        {UploadLine("Chunked/1/0/x") + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 413},
        {hugeHeaders, 431},
        {UploadLine("An%E2%80%8Bn/1/0/x") + "\r\n", 400},
        {UploadLine("%E2%80%AEnnA/1/0/x") + "\r\n", 400},
        {UploadLine("Folded/1/0/x") + "X-A: 1\r\n continued\r\n\r\n", 400},
        {"GET /" + std::string(kCode) + "/add-pipe/Two/1/0/x HTTP/2.0\r\n\r\n", 400},
        {"GET /wrong/add-pipe/Wrong/1/0/x HTTP/1.1\r\n\r\n", 403},
    };
    for (const Case& c : cases) {
        RawConnection connection(port_);
        connection.Send(c.request);
        const int status = connection.ReadStatus(kAnswerMs);
        // Refusing before reading everything may reset the connection before the answer is read.
        EXPECT_TRUE(status == c.status || (status == 0 && c.status == 431)) << c.request.substr(0, 60) << " -> " << status;
        if (c.request.rfind("HEAD", 0) == 0) {
            EXPECT_TRUE(connection.Body().empty());
            EXPECT_NE(connection.Head().find("Allow: GET"), std::string::npos);
        }
    }
    EXPECT_EQ(store_->EntryCount(), 0u);
    EXPECT_EQ(GameUpload("Ann", 5), 200) << "the service is still up";
    EXPECT_FALSE(log_.Contains(kCode)) << "the write code is never logged";
}

TEST_F(HostileClients, AWrongWriteCodeIsRefusedBeforeTheHeadersAreRead)
{
    Serve(ShortLimits());
    RawConnection stranger(port_);
    // The head is left without its blank line, so a 403 has to be decided from the request line.
    stranger.Send("GET /wrong/add-pipe/Ann/5/0/x HTTP/1.1\r\nX-Pad: ");
    EXPECT_EQ(stranger.ReadStatus(kAnswerMs), 403);
    EXPECT_TRUE(stranger.ClosedWithin(kAnswerMs));
}

TEST_F(HostileClients, SlowHeadsAreDroppedWhileOthersAreServed)
{
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Both ends of every connection are in this process, so 500 slow clients take about 1000
    // descriptors. A soft limit of 1024 becomes 4096 if the hard limit allows, and a higher one is
    // kept.
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &files);
    Serve(ShortLimits());

    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 500; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port_));
        slow.back()->Send("GET /");
    }
    RawConnection trickle(port_);
    const std::string request = UploadLine("Trickle/1/0/x") + "\r\n";
    EXPECT_EQ(GameUpload("Ann", 5), 200) << "served with 500 slow heads open";
    bool trickleDropped = false;
    // The request is 53 bytes, about 2.6 seconds at this pace against a head deadline of 300 ms.
    // ClosedWithin(50) is both the pause between bytes and the check for the drop.
    for (std::size_t i = 0; i < request.size() && !trickleDropped; ++i) {
        // A byte every 50 ms keeps the connection busy but never finishes the head in time.
        trickleDropped = !trickle.Send(request.substr(i, 1)) || trickle.ClosedWithin(50);
    }
    EXPECT_TRUE(trickleDropped) << "the head deadline counts from the first byte, not the last";
    for (const auto& connection : slow) {
        EXPECT_TRUE(connection->ClosedWithin(kAnswerMs));
    }
    EXPECT_EQ(GameUpload("Bob", 6), 200);
    EXPECT_EQ(store_->EntryCount(), 2u);
}

TEST_F(HostileClients, KeepAliveAnswersPipelinedUploadsAndDropsIdleConnections)
{
    Serve(ShortLimits());
    RawConnection client(port_);
    // Both requests go out in one Send, and each ReadStatus takes one answer off the buffer, so
    // Body() below is Bob's answer and already lists Ann too.
    client.Send(UploadLine("Ann/5/0/Chad") + "Host: x\r\n\r\n" + UploadLine("Bob/6/0/Peru") + "\r\n");
    EXPECT_EQ(client.ReadStatus(kAnswerMs), 200);
    EXPECT_EQ(client.ReadStatus(kAnswerMs), 200);
    EXPECT_EQ(BoardText::Parse(client.Body()).size(), 2u);
    EXPECT_NE(client.Head().find("Connection: keep-alive"), std::string::npos);
    EXPECT_TRUE(client.ClosedWithin(kAnswerMs)) << "an idle keep-alive connection is dropped";

    RawConnection closing(port_);
    closing.Send(UploadLine("Cy/7/0/Oman") + "Connection: close\r\n\r\n");
    EXPECT_EQ(closing.ReadStatus(kAnswerMs), 200);
    EXPECT_TRUE(closing.ClosedWithin(kAnswerMs));

    RawConnection halfClosed(port_);
    halfClosed.Send(UploadLine("Di/8/0/Fiji") + "\r\n");
    halfClosed.FinishSending();
    EXPECT_EQ(halfClosed.ReadStatus(kAnswerMs), 200) << "the last request before a half-close is answered";
    EXPECT_EQ(store_->EntryCount(), 4u);
}

TEST_F(HostileClients, OneAddressIsLimitedAndItsRefusalsAreLoggedSparingly)
{
    ServerLimits limits = ShortLimits();
    limits.ratePerSecond = 5;
    limits.rateBurst = 10;
    limits.refusalLogsPerSecond = 3;
    limits.trustedProxy = "127.0.0.9";
    Serve(limits);

    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        RawConnection flooder(port_, "127.0.0.5");
        flooder.Send(UploadLine("Flood" + std::to_string(i) + "/1/0/x") + "\r\n");
        refused += flooder.ReadStatus(kAnswerMs) == 429 ? 1 : 0;
    }
    // The burst lets 10 uploads through and each second 5 more, so 40 refusals out of 60 hold as
    // long as the flood takes no more than about 2 seconds: 10 + 5 * 2 = 20 served.
    EXPECT_GE(refused, 40);
    RawConnection other(port_, "127.0.0.6");
    other.Send(UploadLine("Other/1/0/x") + "\r\n");
    EXPECT_EQ(other.ReadStatus(kAnswerMs), 200) << "another address is not held back";
    // The flood names all differ, so each upload let through adds one row, and the extra 1 is
    // Other: with 48 refused there may be at most 13 rows.
    EXPECT_LE(store_->EntryCount(), 60u - static_cast<std::size_t>(refused) + 1);

    // Behind the trusted proxy each client counts by the address the proxy names.
    RawConnection proxy(port_, "127.0.0.9");
    int proxied = 0;
    for (int i = 0; i < 8; ++i) {
        proxy.Send(UploadLine("Via" + std::to_string(i) + "/1/0/x") + "X-Real-IP: 10.0.0." + std::to_string(i) + "\r\n\r\n");
        proxied += proxy.ReadStatus(kAnswerMs) == 200 ? 1 : 0;
    }
    EXPECT_EQ(proxied, 8);

    std::size_t refusalLines = 0;
    for (const auto& line : log_.Lines()) {
        refusalLines += line.text.find("board: refused") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(refusalLines, 1u);
    EXPECT_LT(refusalLines, static_cast<std::size_t>(refused) / 2) << "refusals are logged at a bounded rate";
}

} // namespace
} // namespace zv
