/*
 * Records where an object has been in a ring of points, dropping old ones from the front and
 * adding new ones at the back. The oldest point sits at first_ and the count_ points after it wrap
 * round the end of the ring.
 */
#include "platform/render/Trail.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/LiveList.h"

#include <algorithm>

namespace zv {

void Trail::OnCreate() { ring_.resize(static_cast<std::size_t>(std::max(capacity, 1))); }

const std::vector<Trail*>& Trail::Live() { return LiveList<Trail>::Items(); }

void Trail::OnEnable() { LiveList<Trail>::Add(*this); }

void Trail::OnDisable() { LiveList<Trail>::Remove(*this); }

void Trail::OnFrame() { Record(engine().clock.time); }

const Trail::Point& Trail::PointAt(int index) const
{
    const int size = static_cast<int>(ring_.size());
    // In a ring of 4 with first_ at 3, index 1 is slot 0.
    return ring_[static_cast<std::size_t>((first_ + index) % size)];
}

void Trail::Record(float now)
{
    if (ring_.empty()) {
        return;
    }
    const int size = static_cast<int>(ring_.size());
    // Ageing comes before the emitting check, so a trail switched off still shrinks away.
    while (count_ > 0 && now - ring_[static_cast<std::size_t>(first_)].time > time) {
        first_ = (first_ + 1) % size;
        --count_;
    }
    if (!emitting) {
        return;
    }
    const Vec3 position = transform().Position();
    if (count_ > 0) {
        const Vec3& newest = PointAt(count_ - 1).position;
        if ((position - newest).LengthSquared() < minVertexDistance * minVertexDistance) {
            return;
        }
    }
    // A full ring gives up its oldest point, whose slot the new one then takes.
    if (count_ == size) {
        first_ = (first_ + 1) % size;
        --count_;
    }
    ring_[static_cast<std::size_t>((first_ + count_) % size)] = {position, now};
    ++count_;
}

} // namespace zv
