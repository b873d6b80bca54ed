#include "boardservice/BoardServer.h"

#include "boardservice/BoardStore.h"
#include "boardservice/UploadRequest.h"
#include "platform/core/Log.h"

#include <httplib.h>

namespace zv {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";

} // namespace

BoardServer::BoardServer(BoardStore& store, std::string writeCode)
    : store_(store), writeCode_(std::move(writeCode)), server_(std::make_unique<httplib::Server>())
{
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    // "[\s\S]" rather than "." so that a decoded line feed still reaches the handler and is refused there.
    server_->Get(R"([\s\S]*)", [this](const httplib::Request& request, httplib::Response& response) {
        const UploadRequest upload = UploadRequest::Parse(request.target, writeCode_);
        if (upload.status != 200) {
            Log::Info("board: refused a request from " + request.remote_addr + " with " +
                      std::to_string(upload.status) + ": " + upload.problem);
            response.status = upload.status;
            response.set_content(upload.problem + "\n", kTextType);
            return;
        }
        if (!store_.Record(upload.name, upload.score, upload.seconds, upload.shortText)) {
            response.status = 500;
            response.set_content("the board could not be written\n", kTextType);
            return;
        }
        response.status = 200;
        response.set_content(store_.BoardText(), kTextType);
    });
}

BoardServer::~BoardServer() = default;

int BoardServer::Bind(const std::string& host, int port)
{
    if (port == 0) {
        return server_->bind_to_any_port(host);
    }
    return server_->bind_to_port(host, port) ? port : -1;
}

bool BoardServer::Serve() { return server_->listen_after_bind(); }

void BoardServer::Stop() { server_->stop(); }

} // namespace zv
