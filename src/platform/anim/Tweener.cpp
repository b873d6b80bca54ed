/*
 * Runs pooled sequences and shakes: a free object is taken, begun under a new id and put on a
 * running list, which LateFrame advances. A tween that ends or is killed is only marked Finished;
 * it stays on its running list until RecycleFinished, at the end of LateFrame, resets it and hands
 * it to the free list. Nothing else takes entries off the running lists, so a completion callback
 * can start or kill tweens while a loop walks them by index. The pools own the objects; the free
 * and running lists hold plain pointers to them.
 */
#include "platform/anim/Tweener.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace zv {
namespace {

constexpr std::size_t kMovesPerSequence = 4;

// Moved out first: the callback may start new tweens that reuse this one's slot later.
void Complete(std::function<void()>& onComplete)
{
    std::function<void()> callback = std::move(onComplete);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    onComplete = nullptr;
    if (callback) {
        callback();
    }
}

} // namespace

// Compacts the list in place and keeps its order: `kept` never passes the read position, so no
// unread entry is overwritten. With A active, B finished and C active, the list becomes A, C and B
// goes to the free list.
template <class T>
void Tweener::RecycleFinished(std::vector<T*>& running, std::vector<T*>& free)
{
    std::size_t kept = 0;
    for (T* tween : running) {
        if (tween->IsActive()) {
            running[kept++] = tween;
        } else {
            tween->Reset();
            free.push_back(tween);
        }
    }
    running.resize(kept);
}


Tweener::Tweener(Engine& engine, const Settings& settings) : engine_(engine), settings_(settings)
{
    // The objects sit behind unique_ptr, so the plain pointers in the other lists stay valid when
    // a pool vector grows and moves its elements.
    sequencePool_.reserve(settings.reservedSequences);
    freeSequences_.reserve(settings.reservedSequences);
    runningSequences_.reserve(settings.reservedSequences);
    for (std::size_t i = 0; i < settings.reservedSequences; ++i) {
        auto& sequence = sequencePool_.emplace_back(std::make_unique<Sequence>());
        sequence->moves_.reserve(kMovesPerSequence);
        freeSequences_.push_back(sequence.get());
    }
    shakePool_.reserve(settings.reservedShakes);
    freeShakes_.reserve(settings.reservedShakes);
    runningShakes_.reserve(settings.reservedShakes);
    for (std::size_t i = 0; i < settings.reservedShakes; ++i) {
        freeShakes_.push_back(shakePool_.emplace_back(std::make_unique<Shake>()).get());
    }
}

Tweener::~Tweener() = default;

// Only the easing is taken over; the reserve counts matter in the constructor alone.
void Tweener::Init(const Settings& settings) { settings_.defaultEase = settings.defaultEase; }

// Grows the pool by one object when none is free, so a caller gets a sequence however many are
// running. The most recently freed one is reused first.
Sequence& Tweener::TakeSequence()
{
    if (freeSequences_.empty()) {
        auto& grown = sequencePool_.emplace_back(std::make_unique<Sequence>());
        grown->moves_.reserve(kMovesPerSequence);
        freeSequences_.push_back(grown.get());
    }
    Sequence* sequence = freeSequences_.back();
    freeSequences_.pop_back();
    return *sequence;
}

Shake& Tweener::TakeShake()
{
    if (freeShakes_.empty()) {
        freeShakes_.push_back(shakePool_.emplace_back(std::make_unique<Shake>()).get());
    }
    Shake* shake = freeShakes_.back();
    freeShakes_.pop_back();
    return *shake;
}

Sequence& Tweener::NewSequence()
{
    Sequence& sequence = TakeSequence();
    // Both kinds draw from one counter, so an id matches at most one sequence or shake, and a
    // reused object answers to its new id only.
    sequence.Begin(nextId_++, settings_.defaultEase);
    runningSequences_.push_back(&sequence);
    return sequence;
}

Shake& Tweener::ShakePosition(Transform& transform, float duration, const Vec3& strength, int vibrato, float randomness,
                              bool snapping, bool fadeOut)
{
    Shake& shake = TakeShake();
    shake.Begin(nextId_++, transform, Shake::Settings{duration, strength, vibrato, randomness, snapping, fadeOut},
                engine_.random());
    runningShakes_.push_back(&shake);
    return shake;
}

void Tweener::Finish(Sequence& sequence, bool complete)
{
    // Marked before the callback runs: a callback that kills its own tween then finds it inactive,
    // and the completion is not run twice.
    sequence.status_ = Sequence::Status::Finished;
    if (complete) {
        sequence.JumpToEnd();
        Complete(sequence.onComplete_);
    }
}

void Tweener::Finish(Shake& shake, bool complete)
{
    shake.status_ = Shake::Status::Finished;
    if (complete) {
        // A shake's end is the state Restore leaves, so it takes the place of JumpToEnd here.
        shake.Restore();
        Complete(shake.onComplete_);
    }
}

void Tweener::Kill(Sequence& sequence, bool complete)
{
    if (sequence.IsActive()) {
        Finish(sequence, complete);
    }
}

void Tweener::Kill(Shake& shake, bool complete)
{
    if (shake.IsActive()) {
        Finish(shake, complete);
    }
}

bool Tweener::Kill(TweenId id, bool complete)
{
    for (Sequence* sequence : runningSequences_) {
        if (sequence->IsActive() && sequence->Id() == id) {
            Finish(*sequence, complete);
            // Leaves at once, because the callback may have added to the list and so invalidated
            // the range loop's iterators.
            return true;
        }
    }
    for (Shake* shake : runningShakes_) {
        if (shake->IsActive() && shake->Id() == id) {
            Finish(*shake, complete);
            return true;
        }
    }
    return false;
}

int Tweener::KillTweens(const Transform& transform, bool complete)
{
    int killed = 0;
    // By index: a completion callback may start new tweens.
    for (std::size_t i = 0; i < runningSequences_.size(); ++i) {
        if (Sequence& sequence = *runningSequences_[i]; sequence.IsActive() && sequence.Moves(transform)) {
            Finish(sequence, complete);
            ++killed;
        }
    }
    for (std::size_t i = 0; i < runningShakes_.size(); ++i) {
        if (Shake& shake = *runningShakes_[i]; shake.IsActive() && shake.Moves(transform)) {
            Finish(shake, complete);
            ++killed;
        }
    }
    return killed;
}

bool Tweener::IsActive(TweenId id) const
{
    // The active test matters: a finished tween keeps its entry, and may keep its id, until it is
    // recycled.
    const auto matches = [id](const auto* tween) { return tween->IsActive() && tween->Id() == id; };
    return std::any_of(runningSequences_.begin(), runningSequences_.end(), matches) ||
           std::any_of(runningShakes_.begin(), runningShakes_.end(), matches);
}

std::size_t Tweener::ActiveCount() const
{
    const auto active = [](const auto* tween) { return tween->IsActive(); };
    return static_cast<std::size_t>(std::count_if(runningSequences_.begin(), runningSequences_.end(), active) +
                                    std::count_if(runningShakes_.begin(), runningShakes_.end(), active));
}

void Tweener::LateFrame(float delta)
{
    // Only tweens that existed when the frame's tweening began; ones made by callbacks start next frame.
    const std::size_t sequences = runningSequences_.size();
    for (std::size_t i = 0; i < sequences; ++i) {
        Sequence& sequence = *runningSequences_[i];
        // An earlier callback in this same loop may have killed it.
        if (!sequence.IsActive()) {
            continue;
        }
        const Sequence::Progress progress = sequence.Advance(delta);
        if (progress != Sequence::Progress::Running) {
            // Progress that is neither Running nor Complete ends the tween without its callback.
            sequence.status_ = Sequence::Status::Finished;
            if (progress == Sequence::Progress::Complete) {
                Complete(sequence.onComplete_);
            }
        }
    }
    const std::size_t shakes = runningShakes_.size();
    for (std::size_t i = 0; i < shakes; ++i) {
        Shake& shake = *runningShakes_[i];
        if (!shake.IsActive()) {
            continue;
        }
        const Shake::Progress progress = shake.Advance(delta);
        if (progress != Shake::Progress::Running) {
            shake.status_ = Shake::Status::Finished;
            if (progress == Shake::Progress::Complete) {
                Complete(shake.onComplete_);
            }
        }
    }
    // Recycled only after both loops, since removing entries earlier would shift the indices they
    // use.
    RecycleFinished(runningSequences_, freeSequences_);
    RecycleFinished(runningShakes_, freeShakes_);
}

} // namespace zv
