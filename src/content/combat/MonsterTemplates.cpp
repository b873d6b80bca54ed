#include "content/combat/MonsterTemplates.h"

#include "combat/EnemyAi.h"
#include "combat/EnemyAttack.h"
#include "content/Primitives.h"
#include "content/combat/CombatSounds.h"
#include "content/combat/MonsterVoice.h"
#include "content/combat/WindUpSound.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zv {

namespace {

// Where a limb hangs from and how its capsule runs down from that pivot.
struct Limb {
    Vec3 pivot;
    float radius = 0.1f;
    float length = 0.8f;
    Quat rest = Quat::Identity();
};

struct Rig {
    std::string name;
    Primitives::Look skin;
    Primitives::Look hide;   // darker patches: shoulders, jaw, hands
    Rgba eyes;
    Rgba rim;   // the silhouette's glow, in a colour that stands apart from the skin and the levels
    Vec3 bodyAt;
    Quat bodyRest;
    float bodyRadius = 0.25f;
    float bodyHeight = 0.7f;
    Vec3 headAt;
    float headRadius = 0.2f;
    Limb armL, armR, legL, legR;
    float bodyMass = 20.0f;
    bool ragdoll = false;
    float stride = 1.0f;          // seconds of one walking step cycle
    float agentRadius = 0.45f;
    const std::vector<std::shared_ptr<const AudioClip>>* growls = nullptr;
    const std::vector<std::shared_ptr<const AudioClip>>* roars = nullptr;
    const std::vector<std::shared_ptr<const AudioClip>>* hurt = nullptr;
    std::shared_ptr<const AudioClip> windUp;
    const std::vector<std::shared_ptr<const AudioClip>>* steps = nullptr;
    float stepVolume = 0.5f;
};

Quat Pitch(float degrees) { return Quat::AngleAxis(degrees, Vec3::Right()); }

// Just after the attack clip starts, so that the event fires on the clip's first step.
constexpr float kWindUpEventAt = 0.02f;

AnimationTrack& LimbSwing(AnimationClip& clip, const char* part, const Quat& rest, float period, float degrees, bool lead)
{
    const float s = lead ? degrees : -degrees;
    return clip.Track(part)
        .RotationKey(0.0f, rest * Pitch(s))
        .RotationKey(period * 0.5f, rest * Pitch(-s))
        .RotationKey(period, rest * Pitch(s));
}

std::shared_ptr<const AnimatorController> BuildController(const Rig& rig, const MonsterFigures& figures)
{
    const float w = rig.stride;
    auto walk = std::make_shared<AnimationClip>("walk", w, true);
    LimbSwing(*walk, "LegL", rig.legL.rest, w, 22.0f, true);
    LimbSwing(*walk, "LegR", rig.legR.rest, w, 22.0f, false);
    LimbSwing(*walk, "ArmL", rig.armL.rest, w, 14.0f, false);
    LimbSwing(*walk, "ArmR", rig.armR.rest, w, 14.0f, true);
    walk->Track("Body")
        .PositionKey(0.0f, rig.bodyAt)
        .PositionKey(w * 0.25f, rig.bodyAt + Vec3{0.0f, 0.04f, 0.0f})
        .PositionKey(w * 0.5f, rig.bodyAt)
        .PositionKey(w * 0.75f, rig.bodyAt + Vec3{0.0f, 0.04f, 0.0f})
        .PositionKey(w, rig.bodyAt)
        .RotationKey(0.0f, rig.bodyRest);
    walk->Track("").RotationKey(0.0f, Quat::Identity()).PositionKey(0.0f, Vec3::Zero());

    const float r = rig.stride * 0.55f;
    auto run = std::make_shared<AnimationClip>("run", r, true);
    LimbSwing(*run, "LegL", rig.legL.rest, r, 40.0f, true);
    LimbSwing(*run, "LegR", rig.legR.rest, r, 40.0f, false);
    LimbSwing(*run, "ArmL", rig.armL.rest * Pitch(-35.0f), r, 30.0f, false);
    LimbSwing(*run, "ArmR", rig.armR.rest * Pitch(-35.0f), r, 30.0f, true);
    run->Track("Body")
        .PositionKey(0.0f, rig.bodyAt)
        .PositionKey(r * 0.25f, rig.bodyAt + Vec3{0.0f, 0.07f, 0.0f})
        .PositionKey(r * 0.5f, rig.bodyAt)
        .PositionKey(r * 0.75f, rig.bodyAt + Vec3{0.0f, 0.07f, 0.0f})
        .PositionKey(r, rig.bodyAt)
        .RotationKey(0.0f, rig.bodyRest * Pitch(12.0f));

    const float a = figures.attackSeconds;
    const float blow = figures.blowAt;
    auto attack = std::make_shared<AnimationClip>("attack", a, false);
    // The wind-up: arms raised high and the body drawn back, held until the slam at the blow.
    for (const auto& [part, rest] : {std::pair{"ArmL", rig.armL.rest}, std::pair{"ArmR", rig.armR.rest}}) {
        attack->Track(part)
            .RotationKey(0.0f, rest * Pitch(-30.0f))
            .RotationKey(blow * 0.5f, rest * Pitch(-170.0f))
            .RotationKey(blow * 0.85f, rest * Pitch(-178.0f))
            .RotationKey(blow, rest * Pitch(-45.0f))
            .RotationKey(a, rest);
    }
    attack->Track("Body")
        .PositionKey(0.0f, rig.bodyAt)
        .RotationKey(0.0f, rig.bodyRest)
        .RotationKey(blow * 0.5f, rig.bodyRest * Pitch(-20.0f))
        .RotationKey(blow * 0.85f, rig.bodyRest * Pitch(-24.0f))
        .RotationKey(blow, rig.bodyRest * Pitch(22.0f))
        .RotationKey(a, rig.bodyRest);
    attack->Track("LegL").RotationKey(0.0f, rig.legL.rest * Pitch(-15.0f));
    attack->Track("LegR").RotationKey(0.0f, rig.legR.rest * Pitch(10.0f));
    attack->AddEvent(kWindUpEventAt, "WindUp");
    attack->AddEvent(blow, "Attack");

    auto hit = std::make_shared<AnimationClip>("hit", 0.4f, false);
    hit->Track("Body")
        .RotationKey(0.0f, rig.bodyRest)
        .RotationKey(0.1f, rig.bodyRest * Pitch(-18.0f))
        .RotationKey(0.4f, rig.bodyRest);
    hit->Track("ArmL").RotationKey(0.0f, rig.armL.rest * Pitch(-50.0f)).RotationKey(0.4f, rig.armL.rest);
    hit->Track("ArmR").RotationKey(0.0f, rig.armR.rest * Pitch(-50.0f)).RotationKey(0.4f, rig.armR.rest);

    // Topples backwards about the feet, lifted so the body ends lying on the ground, not in it.
    auto death = std::make_shared<AnimationClip>("death", 1.1f, false);
    death->Track("")
        .RotationKey(0.0f, Quat::Identity())
        .RotationKey(0.35f, Pitch(12.0f))
        .RotationKey(1.1f, Pitch(-86.0f))
        .PositionKey(0.0f, Vec3::Zero())
        .PositionKey(1.1f, {0.0f, rig.bodyRadius + 0.05f, 0.0f});
    death->Track("ArmL").RotationKey(0.0f, rig.armL.rest).RotationKey(1.1f, rig.armL.rest * Pitch(-120.0f));
    death->Track("ArmR").RotationKey(0.0f, rig.armR.rest).RotationKey(1.1f, rig.armR.rest * Pitch(-100.0f));

    auto c = std::make_shared<AnimatorController>(figures.templateName + " controller");
    c->AddState("Walk", walk);
    c->AddState("Run", run);
    c->AddState("Attack", attack);
    c->AddState("Hit", hit);
    c->AddState("Death", death);
    c->AddTrigger("Run");
    c->AddTrigger("Attack");
    c->AddTrigger("Hit");
    // Only the living states answer the triggers, so a stale one cannot lift a body out of "Death".
    for (const char* living : {"Walk", "Run", "Hit"}) {
        c->AddTransition(living, "Attack", TransitionSpec::OnTrigger("Attack").Blend(0.1f));
    }
    c->AddTransition("Walk", "Run", TransitionSpec::OnTrigger("Run").Blend(0.2f));
    for (const char* living : {"Walk", "Run", "Attack"}) {
        c->AddTransition(living, "Hit", TransitionSpec::OnTrigger("Hit").Blend(0.05f));
    }
    c->AddTransition("Attack", "Run", TransitionSpec::AtExit().Blend(0.15f));
    c->AddTransition("Hit", "Run", TransitionSpec::AtExit().Blend(0.15f));
    return c;
}

// A body part a bullet can strike: tagged, with its own rigid body, kinematic while the animation poses it
// (riding in the monster's root body until then).
SceneObject& Part(Engine& e, const char* name, const char* tag, Transform& model, const Vec3& at, const Quat& rest,
                  float mass)
{
    SceneObject& part = e.CreateObject(name, &model);
    part.tag = tag;
    part.transform().SetLocalPosition(at);
    part.transform().SetLocalRotation(rest);
    auto& body = part.AddComponent<RigidBody>();
    body.isKinematic = true;
    body.mass = mass;
    body.drag = 0.1f;
    body.angularDrag = 0.3f;
    return part;
}

void AddLimb(Engine& e, const Rig& rig, const char* name, Transform& model, const Limb& limb, bool arm)
{
    SceneObject& part = Part(e, name, "MonsterOffset", model, limb.pivot, limb.rest, rig.bodyMass * 0.2f);
    auto& capsule = part.AddComponent<CapsuleCollider>();
    capsule.radius = limb.radius;
    capsule.height = limb.length;
    capsule.center = {0.0f, -limb.length * 0.5f, 0.0f};
    const float d = limb.radius * 2.0f;
    Primitives::Model(e, "Flesh", Primitives::UnitCapsule(), rig.skin, capsule.center, {d, limb.length * 0.5f, d},
                      &part.transform());
    if (arm) {
        for (const float x : {-0.6f, 0.0f, 0.6f}) {
            Primitives::Model(e, "Claw", Primitives::UnitBox(), rig.hide,
                              {x * limb.radius, -limb.length - 0.04f, limb.radius * 0.4f},
                              {0.025f, 0.14f, 0.025f}, &part.transform(), Pitch(-25.0f));
        }
    } else {
        Primitives::Model(e, "Foot", Primitives::UnitBox(), rig.hide, {0.0f, -limb.length + 0.03f, limb.radius * 0.8f},
                          {d * 1.1f, 0.07f, d * 1.9f}, &part.transform());
    }
}

// Every mesh but the eyes, which glow of themselves.
void OutlineSkin(const SceneObject& model, const Rgba& rim)
{
    std::vector<MeshRenderer*> meshes;
    model.GetComponentsInChildren(meshes, true);
    for (MeshRenderer* mesh : meshes) {
        if (mesh->object().name != "Eye") {
            mesh->rim = rim;
        }
    }
}

SceneObject& BuildMonster(Engine& e, const Rig& rig, const MonsterFigures& figures,
                          const std::shared_ptr<const AnimatorController>& controller)
{
    SceneObject& root = e.CreateObject(figures.templateName);
    auto& agent = root.AddComponent<NavAgent>();
    agent.speed = figures.wanderSpeed;
    agent.acceleration = figures.acceleration;
    agent.angularSpeed = figures.turnSpeed;
    agent.stoppingDistance = figures.stoppingDistance;
    agent.radius = rig.agentRadius;
    agent.height = rig.headAt.y + rig.headRadius;
    auto& voice = root.AddComponent<SoundSource>();
    voice.rolloff = {.minDistance = 3.0f, .maxDistance = 80.0f};  // a wandering monster carries across the yard
    // The parts' kinematic bodies ride in this one while the monster is alive, so a crowd costs the
    // broadphase one entry a monster; a ragdoll's parts leave it when they turn dynamic at death.
    auto& carrier = root.AddComponent<RigidBody>();
    carrier.isKinematic = true;
    carrier.mass = rig.bodyMass;

    SceneObject& model = e.CreateObject("Model", &root.transform());
    auto& animator = model.AddComponent<Animator>();
    animator.controller = controller;
    auto& claws = model.AddComponent<EnemyAttack>();
    claws.killRange = figures.reach;
    claws.blowDamage = figures.blowDamage;
    claws.voice = &voice;
    claws.windUpSound = rig.windUp;
    claws.windUpSeconds = figures.blowAt - kWindUpEventAt;

    SceneObject& body = Part(e, "Body", "MonsterBody", model.transform(), rig.bodyAt, rig.bodyRest, rig.bodyMass);
    auto& torso = body.AddComponent<CapsuleCollider>();
    torso.radius = rig.bodyRadius;
    torso.height = rig.bodyHeight;
    const float bd = rig.bodyRadius * 2.0f;
    Primitives::Model(e, "Torso", Primitives::UnitCapsule(), rig.skin, Vec3::Zero(), {bd * 1.1f, rig.bodyHeight * 0.5f, bd * 0.85f},
                      &body.transform());
    Primitives::Model(e, "Hump", Primitives::UnitSphere(), rig.hide, {0.0f, rig.bodyHeight * 0.3f, -rig.bodyRadius * 0.5f},
                      {bd * 0.9f, bd * 0.7f, bd * 0.7f}, &body.transform());
    Primitives::Model(e, "Ribs", Primitives::UnitBox(), rig.hide, {0.0f, 0.0f, rig.bodyRadius * 0.8f},
                      {bd * 0.6f, rig.bodyHeight * 0.45f, 0.04f}, &body.transform());

    SceneObject& head = Part(e, "Head", "MonsterHead", model.transform(), rig.headAt, Quat::Identity(), rig.bodyMass * 0.15f);
    head.AddComponent<SphereCollider>().radius = rig.headRadius;
    const float hd = rig.headRadius * 2.0f;
    Primitives::Model(e, "Skull", Primitives::UnitSphere(), rig.skin, Vec3::Zero(), {hd * 0.9f, hd, hd}, &head.transform());
    Primitives::Model(e, "Jaw", Primitives::UnitBox(), rig.hide, {0.0f, -rig.headRadius * 0.55f, rig.headRadius * 0.45f},
                      {hd * 0.7f, hd * 0.25f, hd * 0.55f}, &head.transform(), Pitch(15.0f));
    // Brighter than any light of the level can make them, so they carry through the fog.
    const Primitives::Look glow{rig.eyes, SurfaceTexture::Plain, 1.0f, {rig.eyes.r * 1.5f, rig.eyes.g * 1.5f, rig.eyes.b * 1.5f, 1.0f}};
    for (const float x : {-0.35f, 0.35f}) {
        Primitives::Model(e, "Eye", Primitives::UnitSphere(), glow,
                          {x * rig.headRadius, rig.headRadius * 0.15f, rig.headRadius * 0.8f},
                          {hd * 0.24f, hd * 0.17f, hd * 0.12f}, &head.transform());
    }

    AddLimb(e, rig, "ArmL", model.transform(), rig.armL, true);
    AddLimb(e, rig, "ArmR", model.transform(), rig.armR, true);
    AddLimb(e, rig, "LegL", model.transform(), rig.legL, false);
    AddLimb(e, rig, "LegR", model.transform(), rig.legR, false);
    OutlineSkin(model, rig.rim);

    auto& mind = root.AddComponent<EnemyAi>();
    mind.audioSource = &voice;
    mind.animator = &animator;
    mind.sounds = *rig.growls;
    mind.attackSounds = *rig.roars;
    mind.headshotClips = *rig.hurt;
    auto& calls = root.AddComponent<MonsterVoice>();
    calls.mind = &mind;
    calls.voice = &voice;
    calls.roamingCalls = *rig.growls;
    calls.chasingCalls = *rig.roars;
    calls.steps = *rig.steps;
    calls.stepVolume = rig.stepVolume;
    mind.agentSpeed = figures.wanderSpeed;
    mind.chaseSpeedMin = figures.chaseSpeedMin;
    mind.chaseSpeedMax = figures.chaseSpeedMax;
    mind.attackRange = figures.noticeRange;
    mind.killRange = figures.reach;
    mind.ragdoll = rig.ragdoll;
    mind.health = figures.health;
    return root;
}

Rig Ghoul()
{
    Rig rig;
    rig.name = "Ghoul";
    rig.skin = {{0.36f, 0.42f, 0.34f, 1.0f}, SurfaceTexture::Noise, 7.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.hide = {{0.22f, 0.25f, 0.2f, 1.0f}, SurfaceTexture::Noise, 9.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.eyes = {0.85f, 1.0f, 0.3f, 1.0f};
    rig.rim = {0.55f, 0.85f, 0.8f, 0.7f};
    rig.bodyAt = {0.0f, 1.05f, 0.05f};
    rig.bodyRest = Pitch(28.0f);
    rig.bodyRadius = 0.25f;
    rig.bodyHeight = 0.7f;
    rig.headAt = {0.0f, 1.5f, 0.36f};
    rig.headRadius = 0.19f;
    rig.armL = {{-0.36f, 1.3f, 0.2f}, 0.075f, 0.85f, Pitch(-25.0f)};
    rig.armR = {{0.36f, 1.3f, 0.2f}, 0.075f, 0.85f, Pitch(-25.0f)};
    rig.legL = {{-0.15f, 0.72f, 0.0f}, 0.09f, 0.72f, Pitch(8.0f)};
    rig.legR = {{0.15f, 0.72f, 0.0f}, 0.09f, 0.72f, Pitch(8.0f)};
    rig.bodyMass = 20.0f;
    rig.ragdoll = true;
    rig.stride = 1.0f;
    rig.windUp = WindUpSound::Ghoul();
    rig.agentRadius = 0.45f;
    rig.growls = &CombatSounds::GhoulGrowls();
    rig.roars = &CombatSounds::GhoulRoars();
    rig.hurt = &CombatSounds::GhoulHurt();
    rig.steps = &CombatSounds::GhoulSteps();
    return rig;
}

Rig Brute()
{
    Rig rig;
    rig.name = "Brute";
    rig.skin = {{0.42f, 0.1f, 0.08f, 1.0f}, SurfaceTexture::Noise, 6.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.hide = {{0.2f, 0.05f, 0.05f, 1.0f}, SurfaceTexture::Noise, 8.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.eyes = {1.0f, 0.55f, 0.1f, 1.0f};
    rig.rim = {1.0f, 0.65f, 0.3f, 0.8f};
    rig.bodyAt = {0.0f, 1.35f, 0.0f};
    rig.bodyRest = Pitch(12.0f);
    rig.bodyRadius = 0.4f;
    rig.bodyHeight = 1.05f;
    rig.headAt = {0.0f, 2.06f, 0.22f};
    rig.headRadius = 0.22f;
    rig.armL = {{-0.58f, 1.75f, 0.05f}, 0.14f, 1.0f, Pitch(-12.0f) * Quat::AngleAxis(-8.0f, Vec3::Forward())};
    rig.armR = {{0.58f, 1.75f, 0.05f}, 0.14f, 1.0f, Pitch(-12.0f) * Quat::AngleAxis(8.0f, Vec3::Forward())};
    rig.legL = {{-0.22f, 0.82f, 0.0f}, 0.14f, 0.8f, Quat::Identity()};
    rig.legR = {{0.22f, 0.82f, 0.0f}, 0.14f, 0.8f, Quat::Identity()};
    rig.bodyMass = 45.0f;
    rig.ragdoll = false;
    rig.stride = 1.3f;
    rig.windUp = WindUpSound::Brute();
    rig.agentRadius = 0.6f;
    rig.growls = &CombatSounds::BruteGrowls();
    rig.roars = &CombatSounds::BruteRoars();
    rig.hurt = &CombatSounds::BruteHurt();
    rig.steps = &CombatSounds::BruteSteps();
    rig.stepVolume = 0.8f;
    return rig;
}

const std::array<Rig, 2>& Rigs()
{
    static const std::array<Rig, 2> rigs = {Ghoul(), Brute()};
    return rigs;
}

const Rig* FindRig(std::string_view name)
{
    const auto& rigs = Rigs();
    const auto found = std::find_if(rigs.begin(), rigs.end(), [name](const Rig& rig) { return rig.name == name; });
    return found != rigs.end() ? &*found : nullptr;
}

void RegisterMonster(Engine& engine, const Rig& rig, const MonsterFigures& figures)
{
    const std::shared_ptr<const AnimatorController> controller = BuildController(rig, figures);
    engine.templates().Register(figures.templateName, [&rig, figures, controller](Engine& e) -> SceneObject& {
        return BuildMonster(e, rig, figures, controller);
    });
}

} // namespace

std::vector<std::string> MonsterTemplates::RigNames()
{
    std::vector<std::string> names;
    for (const Rig& rig : Rigs()) {
        names.push_back(rig.name);
    }
    return names;
}

void MonsterTemplates::Register(Engine& engine, const std::vector<MonsterFigures>& monsters)
{
    for (const MonsterFigures& figures : monsters) {
        if (const Rig* rig = FindRig(figures.rig)) {
            RegisterMonster(engine, *rig, figures);
        } else {
            Log::Error("monster template '" + figures.templateName + "': no monster rig is called '" + figures.rig + "'");
        }
    }
}

} // namespace zv
