/*
 * Keeps the board on a Redis server through one connection, used by the batcher's worker and by
 * EntryCount under `connectionMutex_`. Submit queues a job; the worker sends a batch's uploads
 * together, learns the board's version from the replies and fetches the rows only if that version
 * differs from the cached one. Every job of the batch then gets the same page, or null if the
 * batch failed. Connect must have succeeded before a command is sent, since it selects the
 * database and loads the scripts that the other methods call by digest.
 */
#include "boardservice/RedisBoardStore.h"

#include "platform/core/Log.h"
#include "platform/services/leaderboard/BoardText.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace zv {

namespace {

// Also bounds how many commands StoreBatch queues before it reads the first reply.
constexpr std::size_t kMaxBatch = 512;
constexpr const char* kScoresKey = "zorvane:board:scores";
constexpr const char* kFieldsKey = "zorvane:board:fields";
constexpr const char* kVersionKey = "zorvane:board:version";

// KEYS: scores, fields, version. ARGV: name, score, seconds, short text, date. Returns the version
// after the upload; it moves only when the entry changed.
constexpr const char* kRecordScript = R"lua(
local name = ARGV[1]
local score = tonumber(ARGV[2])
local old = redis.call('ZSCORE', KEYS[1], name)
local row
if old and tonumber(old) > score then
  return tonumber(redis.call('GET', KEYS[3]) or '0')
elseif old and tonumber(old) == score then
  local kept = redis.call('HGET', KEYS[2], name) or ''
  local seconds, date, text = string.match(kept, '^([^|]*)|([^|]*)|(.*)$')
  if not seconds then
    seconds, date, text = ARGV[3], ARGV[5], ''
  end
  if text == ARGV[4] then
    return tonumber(redis.call('GET', KEYS[3]) or '0')
  end
  row = seconds .. '|' .. date .. '|' .. ARGV[4]
else
  redis.call('ZADD', KEYS[1], score, name)
  row = ARGV[3] .. '|' .. ARGV[5] .. '|' .. ARGV[4]
end
redis.call('HSET', KEYS[2], name, row)
return redis.call('INCR', KEYS[3])
)lua";

// KEYS: scores, fields, version. ARGV: rows. Returns the version, then name, score and fields of
// the best `rows` entries and of every entry tied with the last of them, so that the service can
// order ties by date as the other store does.
constexpr const char* kListScript = R"lua(
local rows = tonumber(ARGV[1])
local top = redis.call('ZREVRANGE', KEYS[1], 0, rows - 1, 'WITHSCORES')
local names, scores = {}, {}
local last = top[#top]
for i = 1, #top, 2 do
  if #top < 2 * rows or tonumber(top[i + 1]) > tonumber(last) then
    names[#names + 1] = top[i]
    scores[#scores + 1] = top[i + 1]
  end
end
if #top >= 2 * rows then
  for _, tied in ipairs(redis.call('ZRANGEBYSCORE', KEYS[1], last, last, 'LIMIT', 0, 4000)) do
    names[#names + 1] = tied
    scores[#scores + 1] = last
  end
end
local result = {tonumber(redis.call('GET', KEYS[3]) or '0')}
if #names > 0 then
  local fields = redis.call('HMGET', KEYS[2], unpack(names))
  for i = 1, #names do
    result[#result + 1] = names[i]
    result[#result + 1] = scores[i]
    result[#result + 1] = fields[i] or ''
  end
end
return result
)lua";

using ReplyPointer = std::unique_ptr<redisReply, void (*)(void*)>;

// Passes each argument with its length, so spaces or zero bytes inside one do not split or shorten
// it. The result owns the reply; it is null when the connection failed, and the context then holds
// the reason.
ReplyPointer Command(redisContext* context, const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    void* const reply = redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
    return ReplyPointer(static_cast<redisReply*>(reply), freeReplyObject);
}

bool Failed(const ReplyPointer& reply) { return !reply || reply->type == REDIS_REPLY_ERROR; }

// Replies without text, such as nil or an integer, give an empty string.
std::string ReplyText(const redisReply* reply)
{
    return reply != nullptr && reply->str != nullptr ? std::string(reply->str, reply->len) : std::string();
}

// An error reply brings its own text and leaves the connection usable; without one, the reason is
// in the context. Call it before Disconnect, which frees that context.
std::string Problem(redisContext* context, const ReplyPointer& reply)
{
    if (reply && reply->type == REDIS_REPLY_ERROR) {
        return ReplyText(reply.get());
    }
    return context != nullptr && context->err != 0 ? std::string(context->errstr) : std::string("no answer");
}

// Reads the leading digits and ignores what follows; text that is no number, or one too large for
// 32 bits, gives 0.
std::int32_t ToNumber(std::string_view text)
{
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "2026-12-23 04:30:00", in UTC, as the SQLite store writes it.
std::string DateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Fields "seconds|date|short text", as the record script writes them.
BoardEntry EntryFrom(std::string name, std::string_view score, std::string_view fields)
{
    // Only the first two bars separate fields, so the short text may hold bars itself:
    // "95|2026-12-23 04:30:00|a|b" gives 95 seconds and the short text "a|b".
    const std::size_t firstBar = fields.find('|');
    const std::size_t secondBar = firstBar == std::string_view::npos ? firstBar : fields.find('|', firstBar + 1);
    // Without a bar the whole text is read as the seconds, so an entry whose fields are missing
    // gets 0 seconds and an empty date.
    BoardEntry entry{std::move(name), ToNumber(score), ToNumber(fields.substr(0, firstBar)), {}, {}};
    if (secondBar != std::string_view::npos) {
        entry.dateText = std::string(fields.substr(firstBar + 1, secondBar - firstBar - 1));
        entry.shortText = std::string(fields.substr(secondBar + 1));
    }
    return entry;
}

} // namespace

std::optional<RedisBoardStore::Address> RedisBoardStore::ParseLocation(const std::string& location, std::string& error)
{
    constexpr std::string_view scheme = "redis://";
    const auto expected = [&] {
        error = location + ": expected redis://HOST:PORT/DB, e.g. redis://127.0.0.1:6379/0";
        return std::nullopt;
    };
    if (location.rfind(scheme, 0) != 0) {
        return expected();
    }
    std::string_view rest = std::string_view(location).substr(scheme.size());
    Address address;
    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view database = rest.substr(slash + 1);
        const auto [stop, failure] = std::from_chars(database.data(), database.data() + database.size(), address.database);
        if (database.empty() || failure != std::errc() || stop != database.data() + database.size() ||
            address.database < 0) {
            return expected();
        }
        rest = rest.substr(0, slash);
    }
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = rest.substr(colon + 1);
        const auto [stop, failure] = std::from_chars(port.data(), port.data() + port.size(), address.port);
        if (failure != std::errc() || stop != port.data() + port.size() || address.port <= 0 || address.port > 65535) {
            return expected();
        }
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) {
        return expected();
    }
    address.host = std::string(rest);
    return address;
}

std::unique_ptr<RedisBoardStore> RedisBoardStore::Open(const std::string& location, std::string& error)
{
    const std::optional<Address> address = ParseLocation(location, error);
    if (!address) {
        return nullptr;
    }
    std::unique_ptr<RedisBoardStore> store(new RedisBoardStore(location, *address));
    // Connect expects this lock to be held. Being declared after `store`, it is released before an
    // early return destroys the store and the mutex in it.
    const std::lock_guard lock(store->connectionMutex_);
    const std::string problem = store->Connect();
    if (!problem.empty()) {
        error = location + ": " + problem;
        return nullptr;
    }
    // Only a warning comes of this: a server that refuses CONFIG is not reported, and the store
    // opens either way.
    const ReplyPointer appendOnly = Command(store->context_, {"CONFIG", "GET", "appendonly"});
    if (!Failed(appendOnly) && appendOnly->type == REDIS_REPLY_ARRAY && appendOnly->elements == 2 &&
        ReplyText(appendOnly->element[1]) != "yes") {
        Log::Error("board: " + location + " keeps no append-only file: acknowledged uploads are lost if it stops");
    }
    return store;
}

RedisBoardStore::RedisBoardStore(std::string location, Address address)
    : location_(std::move(location)), address_(std::move(address))
{
    // The worker may call ProcessBatch as soon as it exists, so it is started after the other
    // members are set up.
    batcher_ = std::make_unique<JobBatcher>(kMaxBatch, [this](std::vector<BoardJob>& batch) { ProcessBatch(batch); });
}

RedisBoardStore::~RedisBoardStore()
{
    // Jobs still queued are processed here and need the connection. Once the worker has joined,
    // Disconnect needs no lock.
    batcher_.reset();
    Disconnect();
}

void RedisBoardStore::Submit(BoardJob job) { batcher_->Push(std::move(job)); }

// May wait for a batch in progress, which holds the same lock. An unreachable server gives 0, just
// like an empty board.
std::size_t RedisBoardStore::EntryCount()
{
    const std::lock_guard lock(connectionMutex_);
    if (!Connect().empty()) {
        return 0;
    }
    const ReplyPointer count = Command(context_, {"ZCARD", kScoresKey});
    return !Failed(count) && count->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(count->integer) : 0;
}

std::string RedisBoardStore::Connect()
{
    // hiredis cannot use a context again after an error, so one with `err` set is replaced by a
    // new connection.
    if (context_ != nullptr && context_->err == 0) {
        return {};
    }
    Disconnect();
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, timeval{1, 0});
    if (context_ == nullptr || context_->err != 0) {
        const std::string problem = "cannot reach the Redis server: " + Problem(context_, ReplyPointer(nullptr, freeReplyObject));
        Disconnect();
        return problem;
    }
    // Limits the wait for each reply to two seconds, so a server that hangs cannot hold the worker
    // and the lock forever.
    redisSetTimeout(context_, timeval{2, 0});
    // The order matters: SELECT lasts only as long as the connection, and before it INCRBY would
    // touch database 0. INCRBY also creates a missing version counter, at 0.
    const std::vector<std::vector<std::string>> setUp = {
        {"SELECT", std::to_string(address_.database)},
        // A write that changes nothing shows whether the server takes writes (a replica does not).
        {"INCRBY", kVersionKey, "0"},
    };
    for (const auto& command : setUp) {
        const ReplyPointer reply = Command(context_, command);
        if (Failed(reply)) {
            // Built before Disconnect, because the error text lives in the context that it frees.
            const std::string problem = "the Redis server refused " + command[0] + ": " + Problem(context_, reply);
            Disconnect();
            return problem;
        }
    }
    // SCRIPT LOAD answers with the script's digest. EVALSHA then sends that instead of the whole
    // source with every upload.
    const ReplyPointer record = Command(context_, {"SCRIPT", "LOAD", kRecordScript});
    const ReplyPointer list = Command(context_, {"SCRIPT", "LOAD", kListScript});
    if (Failed(record) || Failed(list)) {
        const std::string problem = "the Redis server refused the board's scripts: " +
                                    Problem(context_, Failed(record) ? record : list);
        Disconnect();
        return problem;
    }
    recordScript_ = ReplyText(record.get());
    listScript_ = ReplyText(list.get());
    return {};
}

void RedisBoardStore::Disconnect()
{
    if (context_ != nullptr) {
        redisFree(context_);
        // Cleared so that a second Disconnect does nothing and Connect knows to start anew.
        context_ = nullptr;
    }
}

// The batch succeeds or fails as a whole: if one upload is refused, every job in it gets null,
// even those whose uploads were stored.
void RedisBoardStore::ProcessBatch(std::vector<BoardJob>& batch)
{
    BoardPage answer;
    {
        const std::lock_guard lock(connectionMutex_);
        // Once more on a fresh connection: the server may have restarted and forgotten the scripts.
        // Storing an upload twice is harmless, the scripts keep the best.
        std::string problem;
        for (int attempt = 0; attempt < 2 && !answer; ++attempt) {
            problem = Connect();
            if (!problem.empty()) {
                continue;
            }
            const std::optional<std::int64_t> version = StoreBatch(batch);
            // A batch of scores too low to matter leaves the version where it was, and the cached
            // page is used again. `boardVersion_` starts at -1 and the counter at 0, so the first
            // batch always loads the board.
            if (version && (*version == boardVersion_ || LoadBoard())) {
                answer = board_;
            } else {
                problem = Problem(context_, ReplyPointer(nullptr, freeReplyObject));
                // Done even if the context shows no error: only a new connection makes Connect
                // load the scripts again, which a restarted server needs.
                Disconnect();
            }
        }
        // Logs only when the state changes, so a long outage gives one error line and one line
        // when it ends.
        if (!answer && !failing_) {
            Log::Error("board: " + location_ + ": " + problem + "; uploads are refused until it answers again");
        } else if (answer && failing_) {
            Log::Info("board: " + location_ + " answers again");
        }
        failing_ = !answer;
    }
    // Runs after the lock is released, so a callback may call EntryCount without deadlock.
    for (BoardJob& job : batch) {
        job.done(answer);
    }
}

// Queues one script call per upload, then reads the replies in the same order, so a batch costs
// about one round trip. Returns the newest version seen, or nothing if an upload failed.
std::optional<std::int64_t> RedisBoardStore::StoreBatch(const std::vector<BoardJob>& batch)
{
    const std::string date = DateNow();
    std::size_t sent = 0;
    for (const BoardJob& job : batch) {
        if (!job.upload) {
            continue;
        }
        const BoardUpload& upload = *job.upload;
        const std::string score = std::to_string(upload.score);
        const std::string seconds = std::to_string(upload.seconds);
        // "3" is the number of keys; the five values after them become ARGV[1] to ARGV[5] in the
        // record script, in this order.
        const char* argv[] = {"EVALSHA", recordScript_.c_str(), "3", kScoresKey, kFieldsKey, kVersionKey,
                              upload.name.c_str(), score.c_str(), seconds.c_str(), upload.shortText.c_str(),
                              date.c_str()};
        // Must match `argv` entry for entry: 7 is the length of "EVALSHA" and 1 that of "3".
        const std::size_t lengths[] = {7, recordScript_.size(), 1, std::strlen(kScoresKey), std::strlen(kFieldsKey),
                                       std::strlen(kVersionKey), upload.name.size(), score.size(), seconds.size(),
                                       upload.shortText.size(), date.size()};
        // Only copies the command into the context's output buffer, so the strings above may go
        // out of scope; the first redisGetReply sends it.
        redisAppendCommandArgv(context_, 11, argv, lengths);
        ++sent;
    }
    // A batch that only looks at the board must still ask, as another process may have changed it.
    if (sent == 0) {
        return CurrentVersion();
    }
    std::optional<std::int64_t> newest = std::int64_t{0};
    for (std::size_t i = 0; i < sent; ++i) {
        void* raw = nullptr;
        // The connection itself has failed, so no further replies can be read from it.
        if (redisGetReply(context_, &raw) != REDIS_OK) {
            return std::nullopt;
        }
        const ReplyPointer reply(static_cast<redisReply*>(raw), freeReplyObject);
        // After a refused upload the remaining replies are still read, to keep replies and
        // commands in step, but the result stays empty.
        if (!newest || Failed(reply) || reply->type != REDIS_REPLY_INTEGER) {
            newest = std::nullopt;
            continue;
        }
        // Replies 7, 8, 8 give 8: the third upload changed nothing.
        newest = std::max(*newest, static_cast<std::int64_t>(reply->integer));
    }
    return newest;
}

std::optional<std::int64_t> RedisBoardStore::CurrentVersion()
{
    const ReplyPointer version = Command(context_, {"GET", kVersionKey});
    if (Failed(version)) {
        return std::nullopt;
    }
    // A missing counter counts as version 0.
    return version->type == REDIS_REPLY_NIL ? 0 : std::stoll(ReplyText(version.get()));
}

// Replaces the cached page and its version together, and only on success; a failed load leaves
// both as they were.
bool RedisBoardStore::LoadBoard()
{
    const ReplyPointer reply =
        Command(context_, {"EVALSHA", listScript_, "3", kScoresKey, kFieldsKey, kVersionKey, std::to_string(kMaxRows)});
    if (Failed(reply) || reply->type != REDIS_REPLY_ARRAY || reply->elements == 0 ||
        reply->element[0]->type != REDIS_REPLY_INTEGER) {
        return false;
    }
    std::vector<BoardEntry> entries;
    // After the version come groups of name, score and fields: 7 elements hold two groups, at 1
    // and 4. An incomplete last group is skipped.
    for (std::size_t i = 1; i + 2 < reply->elements; i += 3) {
        entries.push_back(EntryFrom(ReplyText(reply->element[i]), ReplyText(reply->element[i + 1]),
                                    ReplyText(reply->element[i + 2])));
    }
    // Among equal scores the earlier date comes first, and this date format sorts by time when
    // compared as text. The name settles what is left, so the order does not depend on the
    // server's.
    std::stable_sort(entries.begin(), entries.end(), [](const BoardEntry& a, const BoardEntry& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return a.dateText != b.dateText ? a.dateText < b.dateText : a.name < b.name;
    });
    // Ties can push the reply past the limit: 990 higher entries and 40 tied at the last score
    // make 1030, and the last 30 after sorting are dropped.
    if (entries.size() > kMaxRows) {
        entries.resize(kMaxRows);
    }
    // Makes a new string instead of changing the old one, which answers already handed out may
    // still share.
    board_ = std::make_shared<const std::string>(zv::BoardText::Format(entries));
    // The script runs as one step on the server, so this version belongs to exactly these rows,
    // even if it is newer than the one StoreBatch returned.
    boardVersion_ = reply->element[0]->integer;
    return true;
}

} // namespace zv
