/*
 * Drives coroutines from one list of entries: Start runs a routine to its first wait, Tick resumes
 * those that are due through ResumeAt, and Sweep frees the ended ones. Stopping only sets a flag,
 * so the coroutine frame lives on until the end of a Tick or until Clear.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace zv {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, float now)
{
    Entry entry;
    entry.id = nextId_++;
    entry.handle = routine.Release();
    entry.owner = owner;
    entry.ownerRef = owner;
    entry.hasOwner = owner != nullptr;
    entry.startedTick = tick_;
    entries_.push_back(std::move(entry));
    // Taken before the first resume, which may start other routines and so change what back() is.
    const RoutineHandle handle{entries_.back().id};
    ResumeAt(entries_.size() - 1, now);
    return handle;
}

void RoutineScheduler::ResumeAt(std::size_t index, float now)
{
    // The routine may start or stop others while it runs, so entries_ can move under us.
    const Routine::Handle handle = entries_[index].handle;
    handle.resume();
    // The index still fits after the resume, because starting only appends and stopping only
    // flags.
    Entry& entry = entries_[index];
    if (handle.done()) {
        entry.stopped = true;
        return;
    }
    const RoutineWait& wait = handle.promise().wait;
    // Counted from this resume, so lateness adds up: a 0.5 s wait set at 10 is due at 10.5, but if
    // resumed at 10.52, the next one is due at 11.02.
    entry.wakeTime = wait.kind == RoutineWait::Kind::Seconds ? now + wait.seconds : now;
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    for (Entry& entry : entries_) {
        if (entry.id == handle.id) {
            entry.stopped = true;
        }
    }
}

void RoutineScheduler::StopAllOf(const Component* owner)
{
    // A null owner matches the routines that were started without one.
    for (Entry& entry : entries_) {
        if (entry.owner == owner) {
            entry.stopped = true;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.stopped && !OwnerGone(e); });
}

bool RoutineScheduler::OwnerGone(const Entry& entry) const
{
    // A null ownerRef alone can't tell a routine that never had an owner from one whose owner has
    // died; hasOwner does.
    if (!entry.hasOwner) {
        return false;
    }
    const Component* owner = entry.ownerRef.Get();
    return owner == nullptr || !owner->object().ActiveInHierarchy();
}

bool RoutineScheduler::HeldByPause(const Entry& entry)
{
    const Component* owner = entry.ownerRef.Get();
    // Routines without an owner are held by a pause too.
    return owner == nullptr || !owner->runsWhilePaused;
}

void RoutineScheduler::Tick(float now, bool paused)
{
    // A routine started during this frame waits for the next frame's tick.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped || OwnerGone(entries_[i])) {
            // Makes the stop final: switching the owner's object back on after this does not
            // revive the routine.
            entries_[i].stopped = true;
            continue;
        }
        // The tick number rises only at the end of Tick, so a routine started between ticks while
        // it is 5 is passed over by tick 5 and first considered in tick 6.
        if (entries_[i].startedTick == tick_ || (paused && HeldByPause(entries_[i]))) {
            continue;
        }
        const Routine::Handle handle = entries_[i].handle;
        const RoutineWait& wait = handle.promise().wait;
        const bool due = wait.kind == RoutineWait::Kind::Until ? (!wait.until || wait.until())
                                                               : now >= entries_[i].wakeTime;
        if (due) {
            ResumeAt(i, now);
        }
    }
    ++tick_;
    Sweep();
}

void RoutineScheduler::Sweep()
{
    // A partition keeps the stopped entries whole at the tail, so their handles can still be
    // destroyed; being stable, it keeps the others in starting order.
    const auto firstStopped = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
    for (auto it = firstStopped; it != entries_.end(); ++it) {
        it->handle.destroy();
    }
    entries_.erase(firstStopped, entries_.end());
}

std::size_t RoutineScheduler::Count() const
{
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Clear()
{
    for (Entry& entry : entries_) {
        entry.handle.destroy();
    }
    entries_.clear();
}

} // namespace zv
