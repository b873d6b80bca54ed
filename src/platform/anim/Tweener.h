#pragma once

#include "platform/anim/Ease.h"
#include "platform/anim/Sequence.h"
#include "platform/anim/Shake.h"
#include "platform/anim/TweenId.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Vec3.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zv {

class Engine;
class Transform;

struct TweenerSettings {
    Ease defaultEase = Ease::OutQuad;
    std::size_t reservedSequences = 32;
    std::size_t reservedShakes = 8;
};

// Runs move sequences and position shakes in LateFrame with the scaled frame time. Both come from
// pools that only grow, so a steady stream of tweens allocates nothing per frame.
class Tweener : public EngineSystem {
public:
    using Settings = TweenerSettings;

    explicit Tweener(Engine& engine) : Tweener(engine, Settings{}) {}
    Tweener(Engine& engine, const Settings& settings);
    ~Tweener() override;

    // Applies settings (the default easing of moves appended from now on); running tweens go on.
    void Init(const Settings& settings = Settings{});

    // A new, empty sequence; it starts in the next LateFrame.
    Sequence& NewSequence();
    Shake& ShakePosition(Transform& transform, float duration, const Vec3& strength, int vibrato = 10,
                         float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // Stops without the completion callback; with `complete` the tween jumps to its end and calls it.
    void Kill(Sequence& sequence, bool complete = false);
    void Kill(Shake& shake, bool complete = false);
    // Kills whichever sequence or shake still runs under that id; false when none does.
    bool Kill(TweenId id, bool complete = false);
    // Kills every sequence that moves the transform and every shake of it; returns how many.
    int KillTweens(const Transform& transform, bool complete = false);

    bool IsActive(TweenId id) const;
    std::size_t ActiveCount() const;
    // How many sequences and shakes the pools hold, in use or free.
    std::size_t PooledCount() const { return sequencePool_.size() + shakePool_.size(); }

    void LateFrame(float delta) override;

private:
    static void Finish(Sequence& sequence, bool complete);
    static void Finish(Shake& shake, bool complete);
    Sequence& TakeSequence();
    Shake& TakeShake();
    template <class T>
    static void RecycleFinished(std::vector<T*>& running, std::vector<T*>& free);

    Engine& engine_;
    Settings settings_;
    TweenId nextId_ = 1;
    std::vector<std::unique_ptr<Sequence>> sequencePool_;
    std::vector<Sequence*> freeSequences_;
    std::vector<Sequence*> runningSequences_;
    std::vector<std::unique_ptr<Shake>> shakePool_;
    std::vector<Shake*> freeShakes_;
    std::vector<Shake*> runningShakes_;
};

} // namespace zv
