/*
 * Picks a store by the prefix of its location and builds the blocking calls on Submit: the caller
 * sleeps on a future until the job's `done` delivers the page.
 */
#include "boardservice/BoardStore.h"

#include "boardservice/RedisBoardStore.h"
#include "boardservice/SqliteBoardStore.h"

#include <future>

namespace zv {

namespace {

BoardPage Wait(BoardStore& store, std::optional<BoardUpload> upload)
{
    std::promise<BoardPage> answer;
    std::future<BoardPage> board = answer.get_future();
    // The callback fills a promise on this thread's stack, so the function must wait for the
    // answer before it returns.
    store.Submit(BoardJob{std::move(upload), [&answer](BoardPage page) { answer.set_value(std::move(page)); }});
    return board.get();
}

} // namespace

std::unique_ptr<BoardStore> BoardStore::Open(const std::string& location, std::string& error)
{
    constexpr std::string_view sqlitePrefix = "sqlite:";
    if (location.rfind("redis://", 0) == 0) {
        return RedisBoardStore::Open(location, error);
    }
    if (location.rfind(sqlitePrefix, 0) == 0) {
        return SqliteBoardStore::Open(location.substr(sqlitePrefix.size()), SqliteBoardStore::Mode::GroupCommit, error);
    }
    return SqliteBoardStore::Open(location, SqliteBoardStore::Mode::GroupCommit, error);
}

bool BoardStore::Record(std::string_view name, std::int32_t score, std::int32_t seconds, std::string_view shortText)
{
    // A lower score that changes nothing still gets a page back, so it counts as success.
    return Wait(*this, BoardUpload{std::string(name), score, seconds, std::string(shortText)}) != nullptr;
}

std::string BoardStore::BoardText()
{
    const BoardPage board = Wait(*this, std::nullopt);
    return board ? *board : std::string();
}

} // namespace zv
