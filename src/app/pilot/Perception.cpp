/*
 * Keeps one track per live monster, filled in from what the camera and the sound sources would
 * give a person. Update advances the clock, looks for new monsters every half second, drops the
 * dead or vanished ones and runs Sense on the rest. Sense combines Sees, which needs visibility,
 * view and a free line, with Audible, and stamps the track with times from the shared clock now_.
 * watched_ and tracks_ are parallel lists: the same index means the same monster, so every
 * insertion and removal must touch both.
 */
#include "app/pilot/Perception.h"

#include "app/pilot/AimModel.h"
#include "app/pilot/ViewAngles.h"
#include "combat/EnemyAi.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

constexpr float kFindSeconds = 0.5f;
constexpr float kRayStart = 0.5f;       // clear of the player's own body
constexpr float kRayPastTarget = 0.3f;  // reach into the part the ray is aimed at
constexpr float kFacingCosine = 0.5f;   // within 60 degrees of looking at the player
constexpr float kFoggedOut = 0.92f;     // this much fog hides a shape
constexpr float kRegressSeconds = 1.0f;  // a sound that goes on is placed again this often

// Searches depth first, the object itself included, and returns the first match or null.
const SceneObject* PartTagged(const SceneObject& object, std::string_view tag)
{
    if (object.tag == tag) {
        return &object;
    }
    for (const Transform* child : object.transform().Children()) {
        if (const SceneObject* found = PartTagged(child->object(), tag)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

Perception::Perception(Engine& engine, Random& random) : engine_(engine), random_(random)
{
    watched_.reserve(64);
    tracks_.reserve(64);
}

void Perception::Restart()
{
    watched_.clear();
    tracks_.clear();
    now_ = 0.0f;
    findIn_ = 0.0f;
}

void Perception::FindMonsters()
{
    for (const SceneObject* body : engine_.FindObjectsWithTag("MonsterBody")) {
        EnemyAi* mind = body->GetComponentInParent<EnemyAi>();
        // The dead are skipped here as well as in Update, or a body still in the scene would be
        // added again at the next search.
        if (mind == nullptr || mind->IsDead()) {
            continue;
        }
        const bool known = std::any_of(watched_.begin(), watched_.end(),
                                       [mind](const Watched& w) { return w.mind.Get() == mind; });
        if (!known) {
            watched_.push_back({Ref<EnemyAi>(mind), false});
            Track track;
            track.id = mind->object().Id();
            tracks_.push_back(track);
        }
    }
}

void Perception::Update(float seconds, const Camera& eye)
{
    now_ += seconds;
    findIn_ -= seconds;
    if (findIn_ <= 0.0f) {
        FindMonsters();
        findIn_ = kFindSeconds;
    }
    // The index stays where it is after a removal, because the next monster has moved into that
    // slot.
    for (std::size_t i = 0; i < watched_.size();) {
        const EnemyAi* mind = watched_[i].mind.Get();
        if (mind == nullptr || mind->IsDead()) {
            watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
            tracks_.erase(tracks_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Sense(eye, watched_[i], tracks_[i]);
        ++i;
    }
}

void Perception::Sense(const Camera& eye, Watched& watched, Track& track)
{
    const SceneObject& monster = watched.mind->object();
    const Vec3 eyeAt = eye.transform().Position();
    const SceneObject* body = PartTagged(monster, "MonsterBody");
    const Vec3 bodyAt = body != nullptr ? body->transform().Position() : monster.transform().Position();
    const bool playing = Audible(monster);
    const bool startedPlaying = playing && !watched.soundPlaying;
    // Stored before the early return below, so that a sound which stops out of earshot and starts
    // again still counts as a new start.
    watched.soundPlaying = playing;

    track.seen = Sees(eye, monster);
    track.heard = playing && Vec3::Distance(eyeAt, bodyAt) <= kHearingDistance;
    if (!track.seen && !track.heard) {
        track.windingUp = false;
        return;
    }
    // Has to run before lastSeen is renewed, since it measures the gap. A monster last sensed at
    // 10.0 and seen again at 11.5 was away for 1.5 seconds, so noticedAt becomes 11.5 and Reacted
    // holds from 11.95. The very low starting times make a first sighting pass this test too.
    if (now_ - std::max(track.lastSeen, track.lastHeard) > kForgetSeconds) {
        track.noticedAt = now_;
    }
    if (track.seen) {
        track.seenAt = bodyAt;
        const SceneObject* head = PartTagged(monster, "MonsterHead");
        track.headAt = head != nullptr ? head->transform().Position() : bodyAt;
        track.lastSeen = now_;
        Animator* animator = watched.mind->animator;
        const bool windingUp = animator != nullptr && animator->CurrentState() == "Attack";
        // Only the change into the attack state sets the time, so windUpSince marks the start of
        // the blow as seen. Losing sight clears the flag, and an attack still running when the
        // monster is seen again counts from that moment.
        if (windingUp && !track.windingUp) {
            track.windUpSince = now_;
        }
        track.windingUp = windingUp;
    } else {
        track.windingUp = false;
    }
    // The guess is drawn when a sound starts and then about once a second. Drawing it every frame
    // would make the position jump about with the random error.
    if (track.heard && (startedPlaying || now_ - track.lastHeard > kRegressSeconds)) {
        track.heardAt = GuessSource(eyeAt, bodyAt);
        track.lastHeard = now_;
    }
}

// A bearing a little off and a distance roughly right: what a positioned sound tells a listener.
Vec3 Perception::GuessSource(const Vec3& eye, const Vec3& source)
{
    Vec3 offset = source - eye;
    offset.y = 0.0f;
    const float distance = offset.Length();
    // The bearing is measured from the z axis, hence atan2(x, z) here and sine for x, cosine for z
    // below.
    const float bearing = std::atan2(offset.x, offset.z) + ViewAngles::Radians(AimModel::Normal(random_, kBearingErrorDegrees));
    // A source 20 units away is placed between 14 and 26 units off. Height is not blurred: the
    // result keeps the source's own y.
    const float guessed = distance * random_.Range(1.0f - kDistanceError, 1.0f + kDistanceError);
    return {eye.x + std::sin(bearing) * guessed, source.y, eye.z + std::cos(bearing) * guessed};
}

bool Perception::Sees(const Camera& eye, const SceneObject& monster) const
{
    const Vec3 eyeAt = eye.transform().Position();
    if (!Visible(eyeAt, monster)) {
        return false;
    }
    // Either part is enough, so a monster with only its head above cover is still seen.
    for (const char* tag : {"MonsterBody", "MonsterHead"}) {
        const SceneObject* part = PartTagged(monster, tag);
        if (part != nullptr && InView(eye, part->transform().Position()) &&
            InLineOfSight(eyeAt, part->transform().Position(), monster)) {
            return true;
        }
    }
    return false;
}

bool Perception::InView(const Camera& eye, const Vec3& point) const
{
    const Vec3 viewport = eye.WorldToViewportPoint(point);
    return viewport.z > eye.nearPlane && viewport.z < eye.farPlane && viewport.x >= 0.0f && viewport.x <= 1.0f &&
           viewport.y >= 0.0f && viewport.y <= 1.0f;
}

bool Perception::InLineOfSight(const Vec3& eye, const Vec3& point, const SceneObject& monster) const
{
    PhysicsWorld* physics = engine_.FindSystem<PhysicsWorld>();
    const Vec3 offset = point - eye;
    const float distance = offset.Length();
    // A point this close leaves no length for a ray and counts as in sight. Without a physics
    // world, anything further away counts as hidden.
    if (physics == nullptr || distance <= kRayStart) {
        return distance <= kRayStart;
    }
    const Vec3 direction = offset / distance;
    RaycastHit hit;
    // For a part 10 units away the ray starts at 0.5 and runs 9.8, ending 0.3 past the aimed
    // point. Hitting nothing on the way means the line is free.
    if (!physics->Raycast(eye + direction * kRayStart, direction, distance - kRayStart + kRayPastTarget, hit) ||
        hit.collider == nullptr) {
        return true;
    }
    // Any collider of the same monster will do, not just the part aimed at. The comparison is by
    // EnemyAi, so `monster` must be the object that carries that component.
    return hit.collider->object().GetComponentInParent<EnemyAi>() == monster.GetComponent<EnemyAi>();
}

bool Perception::Visible(const Vec3& eye, const SceneObject& monster) const
{
    const SceneObject* body = PartTagged(monster, "MonsterBody");
    const Vec3 at = body != nullptr ? body->transform().Position() : monster.transform().Position();
    // Fog is tested first because it hides even a lit monster or one whose eyes glow.
    if (Fogged(Vec3::Distance(eye, at))) {
        return false;
    }
    return Lit(at) || EyesShow(eye, monster);
}

bool Perception::Lit(const Vec3& point) const
{
    for (const Light* light : Light::Live()) {
        if (light->kind != LightKind::Point && light->kind != LightKind::Spot) {
            continue;
        }
        const Vec3 offset = point - light->transform().Position();
        const float distance = offset.Length();
        if (distance > light->range) {
            continue;
        }
        // At almost no distance the direction to the point is undefined, so the cone test, which
        // divides by the distance, is skipped.
        if (light->kind == LightKind::Point || distance < 1.0e-3f) {
            return true;
        }
        const float cosine = offset.Dot(light->transform().Forward()) / distance;
        // spotAngle is the full opening of the cone: 60 degrees lights points up to 30 degrees off
        // the axis.
        if (cosine >= std::cos(ViewAngles::Radians(light->spotAngle * 0.5f))) {
            return true;
        }
    }
    return false;
}

bool Perception::EyesShow(const Vec3& eye, const SceneObject& monster) const
{
    const SceneObject* head = PartTagged(monster, "MonsterHead");
    const Vec3 at = head != nullptr ? head->transform().Position() : monster.transform().Position();
    Vec3 toEye = eye - at;
    // Height is dropped here and from the facing below, so a monster above or below the eye is
    // judged by its heading alone.
    toEye.y = 0.0f;
    const float distance = toEye.Length();
    if (distance > kEyesShowDistance) {
        return false;
    }
    Vec3 facing = monster.transform().Forward();
    facing.y = 0.0f;
    return distance < 1.0e-3f || facing.Normalized().Dot(toEye / distance) >= kFacingCosine;
}

bool Perception::Fogged(float distance) const
{
    const FogSettings* fog = engine_.FindSystem<FogSettings>();
    // With no fog settings, or with fog switched off, distance hides nothing.
    return fog != nullptr && fog->enabled && fog->FactorAt(distance) >= kFoggedOut;
}

bool Perception::Audible(const SceneObject& monster)
{
    // A member rather than a local so the list's storage can be reused from call to call.
    voices_.clear();
    monster.GetComponentsInChildren(voices_);
    return std::any_of(voices_.begin(), voices_.end(), [](const SoundSource* s) { return s->IsPlaying(); });
}

} // namespace zv
