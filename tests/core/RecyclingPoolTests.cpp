/*
 * Checks the order in which a pool of fixed capacity hands out its slots, and that it uses no heap
 * memory once built. A table of cases drives the first test; the second overfills a pool and takes
 * many turns while allocations are counted.
 */
#include "platform/core/RecyclingPool.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zv {
namespace {

// `slots` is both the expected result and, by its length, the number of turns taken.
struct TurnCase {
    const char* name;
    std::size_t capacity;
    std::size_t firstSlot;
    std::size_t items;
    std::vector<int> slots;  // -1: nothing handed out
    std::size_t cursorAfter;
};

TEST(RecyclingPool, HandsOutInTurnFromItsFirstSlotAndWrapsWhenTheCursorIsUsedPastTheEnd)
{
    // In "round again" three turns move the cursor to 3; the fourth finds it past the end and
    // wraps to slot 0, the fifth takes slot 1 and leaves it at 2. In "empty" the cursor still ends
    // at 1.
    const TurnCase cases[] = {
        {"from the start", 3, 0, 3, {0, 1, 2}, 3},
        {"round again", 3, 0, 3, {0, 1, 2, 0, 1}, 2},
        {"from the second slot", 3, 1, 3, {1, 2, 0, 1}, 2},
        {"part filled", 4, 0, 2, {0, 1, 0}, 1},
        {"first slot beyond the items", 4, 3, 2, {0, 1}, 2},
        {"single item", 1, 0, 1, {0, 0, 0}, 1},
        {"empty", 2, 0, 0, {-1, -1}, 1},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecyclingPool<int> pool(c.capacity, c.firstSlot);
        for (std::size_t i = 0; i < c.items; ++i) {
            // Values are ten times the slot number, so a slot cannot pass for its content.
            pool.Add(static_cast<int>(i) * 10);
        }
        std::vector<int> taken;
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            const std::optional<std::size_t> slot = pool.TakeTurn();
            taken.push_back(slot ? static_cast<int>(*slot) : -1);
            if (slot) {
                EXPECT_EQ(pool[*slot], static_cast<int>(*slot) * 10);
            }
        }
        EXPECT_EQ(taken, c.slots);
        EXPECT_EQ(pool.Cursor(), c.cursorAfter);
    }
}

TEST(RecyclingPool, AFullPoolRefusesMoreAndNeitherAddingNorHandingOutAllocates)
{
    RecyclingPool<int> pool(8);
    // Armed after the pool is built, so its own storage is not counted.
    AllocationCounter::Arm();
    int added = 0;
    for (int i = 0; i < 9; ++i) {
        added += pool.Add(i) ? 1 : 0;
    }
    std::size_t turns = 0;
    for (int i = 0; i < 100; ++i) {
        turns += pool.TakeTurn().has_value() ? 1 : 0;
    }
    AllocationCounter::Disarm();
    EXPECT_EQ(AllocationCounter::Count(), 0u);
    EXPECT_EQ(added, 8);
    EXPECT_EQ(pool.Size(), 8u);
    EXPECT_EQ(pool.Capacity(), 8u);
    EXPECT_EQ(turns, 100u);
}

} // namespace
} // namespace zv
