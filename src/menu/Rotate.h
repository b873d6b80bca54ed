#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace zv {

class Input;

// Spins its own object about its up axis while a finger drags across it (the press must begin on
// this object's collider), then lets the spin coast to a stop.
class Rotate : public Component {
public:
    void OnCreate() override;
    void OnPressBegin() override;
    void OnFrame() override;

    float SpinSpeed() const { return theSpeed_.x; }
    bool IsDragging() const { return isDragging_; }

private:
    float rotationSpeed_ = 10.0f;
    float lerpSpeed_ = 1.0f;
    Vec3 theSpeed_;
    Vec3 avgSpeed_;
    bool isDragging_ = false;

    Input* input_ = nullptr;
};

} // namespace zv
