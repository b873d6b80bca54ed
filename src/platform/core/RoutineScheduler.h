#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <vector>

namespace zv {

class Component;

// Runs routines: started at once up to their first wait, then resumed once per frame when due.
// A routine stops with its owner: when the owner is destroyed or its object is switched off.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine, float now);
    // Safe from inside the routine itself: it runs on to its next wait and is never resumed again.
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;

    // Paused, only routines of owners that run while paused are resumed; the others wait where they are.
    void Tick(float now, bool paused = false);
    std::size_t Count() const;
    void Clear();

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        const Component* owner = nullptr;
        Ref<const Component> ownerRef;
        bool hasOwner = false;
        float wakeTime = 0.0f;
        int startedTick = 0;
        bool stopped = false;
    };

    void ResumeAt(std::size_t index, float now);
    bool OwnerGone(const Entry& entry) const;
    static bool HeldByPause(const Entry& entry);
    void Sweep();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int tick_ = 0;
};

} // namespace zv
