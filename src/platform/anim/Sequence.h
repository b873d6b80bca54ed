#pragma once

#include "platform/anim/Ease.h"
#include "platform/anim/TweenId.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vec3.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace zv {

// Move-to tweens run one after the other. Pooled by the Tweener: hold its Id(), not the reference,
// past the end of the frame it was made in.
class Sequence {
public:
    // Moves the transform's world position from wherever it is when this step begins.
    Sequence& AppendMove(Transform& transform, const Vec3& targetWorldPosition, float duration);
    // Sets the easing of the move appended last.
    Sequence& SetEase(Ease ease);
    // Called once when the last move has arrived; not when killed or when a moved object is destroyed.
    Sequence& OnComplete(std::function<void()> callback);

    TweenId Id() const { return id_; }
    bool IsActive() const { return status_ == Status::Running; }
    float Duration() const;
    bool Moves(const Transform& transform) const;

private:
    friend class Tweener;
    enum class Status { Free, Running, Finished };
    enum class Progress { Running, Complete, Vanished };

    struct Move {
        Ref<SceneObject> object;
        Transform* transform = nullptr;
        Vec3 target;
        Vec3 start;
        float duration = 0.0f;
        Ease ease = Ease::OutQuad;
        bool started = false;
    };

    void Begin(TweenId id, Ease defaultEase);
    void Reset();
    Progress Advance(float delta);
    void JumpToEnd();

    std::vector<Move> moves_;
    std::function<void()> onComplete_;
    std::size_t current_ = 0;
    float elapsed_ = 0.0f;
    Ease defaultEase_ = Ease::OutQuad;
    TweenId id_ = 0;
    Status status_ = Status::Free;
};

} // namespace zv
