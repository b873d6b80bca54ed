#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"
#include "platform/core/Rgba.h"

#include <vector>

namespace zv {

// A ribbon behind a moving object: the object's world positions over the last `time` seconds,
// at least `minVertexDistance` apart, at most `capacity` of them (the oldest go first).
class Trail : public Component {
public:
    struct Point {
        Vec3 position;
        float time = 0.0f;  // game time when recorded
    };

    int capacity = 32;  // read once, at creation
    float time = 0.25f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.04f;  // at the object
    float endWidth = 0.0f;     // at the oldest point
    Rgba startColour{1.0f, 0.9f, 0.6f, 0.8f};
    Rgba endColour{1.0f, 0.9f, 0.6f, 0.0f};
    bool emitting = true;

    // Forgets every point, so a re-used object does not draw a streak from where it was.
    void Clear() { count_ = 0; }
    int PointCount() const { return count_; }
    // 0 is the oldest.
    const Point& PointAt(int index) const;
    // Drops points older than the window and adds the object's position if it has moved far
    // enough; the frame callback calls it with the game time.
    void Record(float now);

    // Enabled trails on active objects, for the renderer.
    static const std::vector<Trail*>& Live();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    std::vector<Point> ring_;
    int first_ = 0;
    int count_ = 0;
};

} // namespace zv
