#pragma once

// Private to the physics folder: conversions between our math types and Bullet's.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace zv::physics {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// Mirroring scales still make shapes of positive size.
inline Vec3 AbsScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
inline btTransform ToBt(const Vec3& position, const Quat& rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// Collision filter groups. Every mask holds kQuery so that raycasts and sweeps see everything.
enum FilterGroup : int {
    kDynamic = 1 << 0,
    kStatic = 1 << 1,
    kKinematic = 1 << 2,
    kStaticTrigger = 1 << 3,
    kCharacter = 1 << 4,
    kBodyTrigger = 1 << 5,
    kQuery = 1 << 6,
};

inline constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kStaticTrigger | kCharacter | kBodyTrigger | kQuery;
// Kinematic and character sides ignore static geometry: nothing would respond, and it is the bulk of a level.
inline constexpr int kStaticMask = kDynamic | kQuery;
inline constexpr int kKinematicMask = kDynamic | kStaticTrigger | kCharacter | kBodyTrigger | kQuery;
inline constexpr int kStaticTriggerMask = kDynamic | kKinematic | kCharacter | kBodyTrigger | kQuery;
inline constexpr int kCharacterMask = kDynamic | kKinematic | kStaticTrigger | kBodyTrigger | kQuery;
inline constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStaticTrigger | kCharacter | kBodyTrigger | kQuery;

// What a collision object's user index says its user pointer is.
enum UserKind : int { kUserCollider = 1, kUserBody = 2 };

} // namespace zv::physics
