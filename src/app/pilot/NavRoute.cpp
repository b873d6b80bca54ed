/*
 * Turns a goal into the point to head for in the current frame. Toward refreshes the path when it
 * is missing, old or made for another goal, passes the corners already reached, and then lets
 * CheckProgress look for a walker that is caught. The sidestep is only a timer and a side here;
 * the caller has to read and act on them.
 */
#include "app/pilot/NavRoute.h"

#include "app/pilot/ViewAngles.h"
#include "platform/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

constexpr float kRepathSeconds = 0.6f;
constexpr float kGoalMoved = 1.5f;
constexpr float kCornerReached = 0.7f;
constexpr float kProgressSeconds = 1.5f;
constexpr float kLeastProgress = 0.4f;
constexpr float kSidestepSeconds = 0.6f;

float Flat(const Vec3& a, const Vec3& b) { return ViewAngles::FlatDistance(a, b); }

} // namespace

void NavRoute::Reset()
{
    corners_.clear();
    corner_ = 0;
    repathIn_ = 0.0f;
    progressIn_ = kProgressSeconds;
    sidestepFor_ = 0.0f;
    hasPath_ = false;
}

Vec3 NavRoute::Toward(const NavigationSystem* navigation, const Vec3& feet, const Vec3& goal, float seconds)
{
    repathIn_ -= seconds;
    if (navigation != nullptr && (!hasPath_ || repathIn_ <= 0.0f || Vec3::Distance(goal, goal_) > kGoalMoved)) {
        hasPath_ = navigation->FindPath(feet, goal, corners_);
        // Corner 0 is taken as the start of the path, so heading begins at corner 1. If the path
        // has no such corner, the goal itself is returned.
        corner_ = 1;
        goal_ = goal;
        repathIn_ = kRepathSeconds;
    }
    // Stops at the last corner, which stays the heading however close the feet are.
    while (hasPath_ && corner_ + 1 < corners_.size() && Flat(feet, corners_[corner_]) < kCornerReached) {
        ++corner_;
    }
    CheckProgress(feet, seconds);
    return hasPath_ && corner_ < corners_.size() ? corners_[corner_] : goal;
}

void NavRoute::CheckProgress(const Vec3& feet, float seconds)
{
    sidestepFor_ = std::max(0.0f, sidestepFor_ - seconds);
    progressIn_ -= seconds;
    if (progressIn_ > 0.0f) {
        return;
    }
    // Less than 0.4 units covered in a 1.5 second window counts as caught. The side flips each
    // time, so a second failure tries the other way, and a corner that may be out of reach is
    // skipped unless it is the last.
    if (Flat(feet, progressFrom_) < kLeastProgress) {
        sidestepFor_ = kSidestepSeconds;
        sidestepRight_ = !sidestepRight_;
        if (hasPath_ && corner_ + 1 < corners_.size()) {
            ++corner_;
        }
    }
    progressFrom_ = feet;
    progressIn_ = kProgressSeconds;
}

} // namespace zv
