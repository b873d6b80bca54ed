/*
 * Runs a queue of world-space moves, one at a time, on the time handed to Advance. Begin must come
 * before the moves are appended, because each copies the default ease at that point. current_ and
 * elapsed_ mark the place in the queue, and Reset clears them along with the moves and the
 * callback. Advance only reports how the step ended and doesn't call the callback itself.
 */
#include "platform/anim/Sequence.h"

#include <algorithm>

namespace zv {

Sequence& Sequence::AppendMove(Transform& transform, const Vec3& targetWorldPosition, float duration)
{
    Move& move = moves_.emplace_back();
    move.object = Ref<SceneObject>(transform.object());
    move.transform = &transform;
    move.target = targetWorldPosition;
    move.duration = std::max(duration, 0.0f);
    move.ease = defaultEase_;
    return *this;
}

Sequence& Sequence::SetEase(Ease ease)
{
    if (!moves_.empty()) {
        moves_.back().ease = ease;
    }
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback)
{
    onComplete_ = std::move(callback);
    return *this;
}

float Sequence::Duration() const
{
    float total = 0.0f;
    for (const Move& move : moves_) {
        total += move.duration;
    }
    return total;
}

bool Sequence::Moves(const Transform& transform) const
{
    return std::any_of(moves_.begin(), moves_.end(), [&](const Move& m) { return m.transform == &transform; });
}

void Sequence::Begin(TweenId id, Ease defaultEase)
{
    id_ = id;
    defaultEase_ = defaultEase;
    status_ = Status::Running;
}

void Sequence::Reset()
{
    moves_.clear();  // keeps its capacity for the next run
    onComplete_ = nullptr;
    current_ = 0;
    elapsed_ = 0.0f;
    status_ = Status::Free;
}

Sequence::Progress Sequence::Advance(float delta)
{
    float left = delta;
    while (current_ < moves_.size()) {
        Move& move = moves_[current_];
        // Checked before the raw transform pointer is used, as that pointer can't tell whether its
        // object still exists.
        if (!move.object) {
            return Progress::Vanished;
        }
        if (!move.started) {
            move.start = move.transform->Position();
            move.started = true;
        }
        const float needed = move.duration - elapsed_;
        // With moves of 0.2 s and 0.3 s, a first step of 0.25 s finishes the first and puts the
        // second at 0.05 s. A zero-length move needs 0 s, so it goes straight to its target and
        // never reaches the division.
        if (left < needed) {
            elapsed_ += left;
            const float eased = Evaluate(move.ease, elapsed_ / move.duration);
            move.transform->SetPosition(Vec3::Lerp(move.start, move.target, eased));
            return Progress::Running;
        }
        // The time past this move's end carries into the next, so back-to-back moves keep their sum.
        left -= needed;
        move.transform->SetPosition(move.target);
        elapsed_ = 0.0f;
        ++current_;
    }
    return Progress::Complete;
}

// Walks the remaining moves in order, so a transform moved several times ends at its last target;
// destroyed objects are skipped.
void Sequence::JumpToEnd()
{
    for (; current_ < moves_.size(); ++current_) {
        if (const Move& move = moves_[current_]; move.object) {
            move.transform->SetPosition(move.target);
        }
    }
}

} // namespace zv
