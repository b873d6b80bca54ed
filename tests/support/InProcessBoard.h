/*
 * Runs a BoardServer on a background thread over a BoardStore that tests can also reach directly.
 * The constructor opens the store, binds the server and then starts the thread; the destructor
 * undoes this in reverse.
 */
#pragma once

#include "boardservice/BoardServer.h"
#include "boardservice/BoardStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace zv::test {

// The board service running in this process on a free loopback port, over a fresh database file
// that goes with it.
class InProcessBoard {
public:
    InProcessBoard(std::filesystem::path file, const std::string& writeCode) : path_(std::move(file))
    {
        std::filesystem::remove(path_);
        std::string error;
        store_ = BoardStore::Open(path_.string(), error);
        EXPECT_TRUE(store_) << error;
        server_ = std::make_unique<BoardServer>(*store_, writeCode);
        // Port 0 lets the system pick a free one. Binding before the thread starts means port_ is
        // final once the constructor returns.
        port_ = server_->Bind("127.0.0.1", 0);
        EXPECT_GT(port_, 0);
        thread_ = std::thread([this] { server_->Serve(); });
    }
    InProcessBoard(const InProcessBoard&) = delete;
    InProcessBoard& operator=(const InProcessBoard&) = delete;
    ~InProcessBoard()
    {
        // Serve has to return before join can finish. The server goes before the store it was
        // built on, and the file goes last.
        server_->Stop();
        thread_.join();
        server_.reset();
        store_.reset();
        std::filesystem::remove(path_);
    }

    int Port() const { return port_; }
    const std::filesystem::path& Path() const { return path_; }
    BoardStore& Store() { return *store_; }
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    std::filesystem::path path_;
    std::unique_ptr<BoardStore> store_;
    std::unique_ptr<BoardServer> server_;
    int port_ = -1;
    std::thread thread_;
};

} // namespace zv::test
