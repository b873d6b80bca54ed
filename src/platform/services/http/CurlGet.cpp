/*
 * Runs a single GET by driving a libcurl easy handle through a multi handle, which is what lets
 * another thread interrupt the wait. Run configures the easy handle, loops over perform and poll,
 * then turns the outcome into a Result. The body gathers in a BodySink on Run's stack, and
 * aborted_ is shared between Abort, the loop and the progress callback. Once set, aborted_ is not
 * cleared, so the object serves no further requests.
 */
#include "platform/services/http/CurlGet.h"

#include <curl/curl.h>

#include <mutex>

namespace zv {

struct CurlGet::Handles {
    CURLM* multi = nullptr;
};

namespace {

// Only an upper bound on one wait: socket activity, libcurl's own timers or Abort's wake-up end it
// sooner.
constexpr int kPollMs = 1000;

struct BodySink {
    std::string body;
    std::size_t cap = 0;
    bool overflowed = false;
};

// Returning fewer bytes than were offered makes libcurl fail the transfer. With a cap of 10 and 8
// bytes held, a chunk of 2 fits exactly, while a chunk of 3 overflows and frees what was gathered.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& sink = *static_cast<BodySink*>(user);
    const std::size_t bytes = size * count;
    if (sink.body.size() + bytes > sink.cap) {
        sink.overflowed = true;
        sink.body.clear();
        sink.body.shrink_to_fit();
        return 0;
    }
    sink.body.append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abandon the transfer, which covers an abort that arrives while
// perform is busy.
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Global set-up must happen once per process, however many CurlGet objects are created and on
// whichever threads.
void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Configure(CURL* easy, const std::string& address, const CurlGet::Limits& limits, BodySink& sink,
               std::atomic<bool>& aborted, char* errorBuffer)
{
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would be unsuitable off the main
    // thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeoutMs));
    // Refuses an answer whose announced length is over the cap; WriteBody enforces the same cap on
    // the bytes that actually arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    // libcurl calls the progress callback only when progress is switched on, so CheckAbort depends
    // on this.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &aborted);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "zorvane-board-client/1");
}

// Overflow is tested first because libcurl would report it as a mere write error.
std::string DescribeFailure(CURLcode code, const BodySink& sink, std::size_t cap, const char* errorBuffer)
{
    if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        return "answer longer than " + std::to_string(cap) + " bytes";
    }
    return errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}

} // namespace

CurlGet::CurlGet() : handles_(std::make_unique<Handles>())
{
    InitialiseCurlOnce();
    handles_->multi = curl_multi_init();
}

CurlGet::~CurlGet() { curl_multi_cleanup(handles_->multi); }

void CurlGet::Abort()
{
    // The flag goes up before the wake-up, so the loop sees it when poll returns instead of
    // waiting again.
    aborted_ = true;
    curl_multi_wakeup(handles_->multi);
}

CurlGet::Result CurlGet::Run(const std::string& address, const Limits& limits)
{
    Result result;
    CURL* const easy = curl_easy_init();
    if (handles_->multi == nullptr || easy == nullptr) {
        curl_easy_cleanup(easy);
        result.failure = "could not set up the HTTP library";
        return result;
    }
    BodySink sink;
    sink.cap = limits.maxBodyBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Configure(easy, address, limits, sink, aborted_, errorBuffer);
    curl_multi_add_handle(handles_->multi, easy);

    CURLMcode multiCode = CURLM_OK;
    int running = 1;
    while (!aborted_) {
        multiCode = curl_multi_perform(handles_->multi, &running);
        if (multiCode != CURLM_OK || running == 0) {
            break;
        }
        multiCode = curl_multi_poll(handles_->multi, nullptr, 0, kPollMs, nullptr);
        if (multiCode != CURLM_OK) {
            break;
        }
    }

    bool done = false;
    CURLcode code = CURLE_OK;
    int queued = 0;
    // The message queue is drained completely, so nothing from this transfer is left for the next
    // Run.
    while (CURLMsg* const message = curl_multi_info_read(handles_->multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            done = true;
            code = message->data.result;
        }
    }

    // An abort outranks the other outcomes, even a transfer that had just completed.
    if (aborted_) {
        result.failure = "stopped";
    } else if (multiCode != CURLM_OK) {
        result.failure = curl_multi_strerror(multiCode);
    } else if (!done) {
        result.failure = "the transfer ended without an outcome";
    } else if (code != CURLE_OK) {
        result.failure = DescribeFailure(code, sink, limits.maxBodyBytes, errorBuffer);
    } else {
        // Any HTTP status counts as answered, including 404 or an unfollowed redirect; the caller
        // judges it.
        result.answered = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.body = std::move(sink.body);
    }
    // The easy handle must leave the multi handle before it is freed. The multi handle stays, so a
    // later Run can reuse its connections.
    curl_multi_remove_handle(handles_->multi, easy);
    curl_easy_cleanup(easy);
    return result;
}

} // namespace zv
