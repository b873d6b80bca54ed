#pragma once

#include "platform/anim/TweenId.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vec3.h"

#include <functional>

namespace zv {

class Random;

// Jitters a transform's local position around where it was when the shake began, through a chain
// of random offsets, and puts it back exactly there at the end. Pooled by the Tweener.
class Shake {
public:
    // Called once when the shake has ended normally; not when killed or when the object is destroyed.
    Shake& OnComplete(std::function<void()> callback);

    TweenId Id() const { return id_; }
    bool IsActive() const { return status_ == Status::Running; }
    bool Moves(const Transform& transform) const { return transform_ == &transform; }

private:
    friend class Tweener;
    enum class Status { Free, Running, Finished };
    enum class Progress { Running, Complete, Vanished };

    struct Settings {
        float duration;
        Vec3 strength;
        int vibrato;
        float randomness;
        bool snapping;
        bool fadeOut;
    };

    void Begin(TweenId id, Transform& transform, const Settings& settings, Random& random);
    void Reset();
    Progress Advance(float delta);
    void Restore();
    void ChooseNextOffset();
    Vec3 NextDirection();

    Ref<SceneObject> object_;
    Transform* transform_ = nullptr;
    Random* random_ = nullptr;
    std::function<void()> onComplete_;
    Vec3 origin_;
    Vec3 strength_;
    Vec3 direction_;
    Vec3 from_;
    Vec3 to_;
    float randomness_ = 90.0f;
    float segmentSeconds_ = 0.0f;
    float elapsed_ = 0.0f;
    int segments_ = 0;
    int segment_ = 0;
    bool snapping_ = false;
    bool fadeOut_ = true;
    TweenId id_ = 0;
    Status status_ = Status::Free;
};

} // namespace zv
