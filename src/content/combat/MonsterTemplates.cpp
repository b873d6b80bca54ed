#include "content/combat/MonsterTemplates.h"

#include "combat/EnemyAi.h"
#include "combat/EnemyAttack.h"
#include "content/Primitives.h"
#include "content/art/CreatureMeshes.h"
#include "content/art/CreatureShape.h"
#include "content/combat/CombatSounds.h"
#include "content/combat/MonsterVoice.h"
#include "content/combat/WindUpSound.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Decal.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

namespace zv {

namespace {

struct Rig {
    std::string name;
    CreatureShape shape;
    Primitives::Look skin;
    Primitives::Look hide;   // darker: the jaw's underside, the forearms and shins
    Primitives::Look garb;   // rags or straps
    Primitives::Look bone;   // teeth, claws, horns
    Primitives::Look maw;
    Rgba eyes;
    Rgba rim;   // the silhouette's glow, in a colour that stands apart from the skin and the levels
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

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr int kWoundsPerMonster = 4;
constexpr int kKeysPerCycle = 8;

Quat Pitch(float degrees) { return Quat::AngleAxis(degrees, Vec3::Right()); }
Quat Roll(float degrees) { return Quat::AngleAxis(degrees, Vec3::Forward()); }
Vec3 Mirrored(const Vec3& v) { return {-v.x, v.y, v.z}; }

// Just after the attack clip starts, so that the event fires on the clip's first step.
constexpr float kWindUpEventAt = 0.02f;

// Angles added to the rest pose, in degrees: positive lean tips the upper body forward, positive
// limb swings carry an arm or leg back, positive elbows and knees bend them, positive jaw opens it.
struct Pose {
    float lean = 0.0f;
    float bob = 0.0f;
    float head = 0.0f;
    float jaw = 0.0f;
    float armL = 0.0f, armR = 0.0f;
    float elbowL = 0.0f, elbowR = 0.0f;
    float legL = 0.0f, legR = 0.0f;
    float kneeL = 0.0f, kneeR = 0.0f;
};

// Keys every part of the body to `pose` at `time`. The head and shoulders are parts of their own, so
// they are carried round the body's pivot with its lean and bob, and stay on the neck and torso.
void KeyPose(AnimationClip& clip, float time, const CreatureShape& shape, const Pose& pose)
{
    const Quat lean = Pitch(pose.lean);
    const Vec3 lift{0.0f, pose.bob, 0.0f};
    const auto carried = [&](const Vec3& at) { return shape.bodyPivot + lift + lean * (at - shape.bodyPivot); };
    clip.Track("Body").PositionKey(time, shape.bodyPivot + lift).RotationKey(time, Pitch(shape.lean + pose.lean));
    clip.Track("Head").PositionKey(time, carried(shape.head)).RotationKey(time, Pitch(pose.lean + pose.head));
    clip.Track("Jaw").RotationKey(time, Pitch(pose.jaw));
    const auto arm = [&](const char* part, const char* forearm, const Vec3& shoulder, float out, float swing, float elbow) {
        clip.Track(part).PositionKey(time, carried(shoulder)).RotationKey(time, lean * Pitch(swing - shape.armForward) * Roll(out));
        clip.Track(forearm).RotationKey(time, Pitch(-shape.elbowBend - elbow));
    };
    arm("ArmL", "ForearmL", Mirrored(shape.shoulder), -shape.armOut, pose.armL, pose.elbowL);
    arm("ArmR", "ForearmR", shape.shoulder, shape.armOut, pose.armR, pose.elbowR);
    const auto leg = [&](const char* part, const char* shin, float swing, float knee) {
        clip.Track(part).RotationKey(time, Pitch(swing - shape.kneeBend));
        clip.Track(shin).RotationKey(time, Pitch(2.0f * shape.kneeBend + knee));
    };
    leg("LegL", "ShinL", pose.legL, pose.kneeL);
    leg("LegR", "ShinR", pose.legR, pose.kneeR);
}

struct Gait {
    float leg;      // swing of the thighs either way
    float knee;     // bend of the knee as the foot swings through
    float arm;      // swing of the arms against the legs
    float elbow;    // bend held in the elbows
    float lean;
    float bob;
};

// A stepping cycle sampled into keys: each leg swings forward, bending its knee as it passes under
// the body, and the arms swing against the legs; the body rises over each planted foot.
std::shared_ptr<AnimationClip> Stepping(const char* name, float period, const CreatureShape& shape, const Gait& g)
{
    auto clip = std::make_shared<AnimationClip>(name, period, true);
    for (int k = 0; k <= kKeysPerCycle; ++k) {
        const float phase = static_cast<float>(k) / static_cast<float>(kKeysPerCycle);
        const float swing = std::cos(kTau * phase);
        const float through = std::sin(kTau * phase);
        Pose pose;
        pose.lean = g.lean;
        pose.bob = g.bob * (0.5f - 0.5f * std::cos(2.0f * kTau * phase));
        pose.legL = -g.leg * swing;
        pose.legR = g.leg * swing;
        pose.kneeL = g.knee * std::max(0.0f, -through);
        pose.kneeR = g.knee * std::max(0.0f, through);
        pose.armL = g.arm * swing;
        pose.armR = -g.arm * swing;
        pose.elbowL = g.elbow + g.elbow * 0.4f * std::max(0.0f, -swing);
        pose.elbowR = g.elbow + g.elbow * 0.4f * std::max(0.0f, swing);
        pose.jaw = 4.0f + 3.0f * through;
        KeyPose(*clip, period * phase, shape, pose);
    }
    clip->Track("").RotationKey(0.0f, Quat::Identity()).PositionKey(0.0f, Vec3::Zero());
    return clip;
}

std::shared_ptr<AnimationClip> Attack(const CreatureShape& shape, const MonsterFigures& figures)
{
    const float a = figures.attackSeconds;
    const float blow = figures.blowAt;
    auto attack = std::make_shared<AnimationClip>("attack", a, false);
    // The wind-up: arms raised high, elbows cocked, the body drawn back and the jaw dropping into a
    // roar, held until the slam at the blow.
    const float open = shape.jawOpen;
    const Pose start{.jaw = 6.0f, .armL = -30.0f, .armR = -30.0f, .elbowL = 20.0f, .elbowR = 20.0f,
                     .legL = -15.0f, .legR = 10.0f, .kneeL = 10.0f, .kneeR = 5.0f};
    Pose raised = start;
    raised.lean = -18.0f;
    raised.head = -14.0f;
    raised.jaw = open * 0.7f;
    raised.armL = raised.armR = -165.0f;
    raised.elbowL = raised.elbowR = 55.0f;
    Pose held = raised;
    held.lean = -22.0f;
    held.jaw = open;
    held.armL = held.armR = -175.0f;
    held.elbowL = held.elbowR = 45.0f;
    Pose slam = start;
    slam.lean = 22.0f;
    slam.head = 8.0f;
    slam.jaw = open * 1.1f;
    slam.armL = slam.armR = -50.0f;
    slam.elbowL = slam.elbowR = 0.0f;
    slam.kneeL = 25.0f;
    const Pose done{.legL = -15.0f, .legR = 10.0f};
    KeyPose(*attack, 0.0f, shape, start);
    KeyPose(*attack, blow * 0.5f, shape, raised);
    KeyPose(*attack, blow * 0.85f, shape, held);
    KeyPose(*attack, blow, shape, slam);
    KeyPose(*attack, a, shape, done);
    attack->Track("").RotationKey(0.0f, Quat::Identity()).PositionKey(0.0f, Vec3::Zero());
    attack->AddEvent(kWindUpEventAt, "WindUp");
    attack->AddEvent(blow, "Attack");
    return attack;
}

std::shared_ptr<AnimationClip> Flinch(const CreatureShape& shape)
{
    auto hit = std::make_shared<AnimationClip>("hit", 0.4f, false);
    const Pose struck{.lean = -18.0f, .head = -22.0f, .jaw = shape.jawOpen * 0.5f, .armL = -50.0f, .armR = -35.0f,
                      .elbowL = 45.0f, .elbowR = 30.0f, .kneeL = 12.0f, .kneeR = 12.0f};
    KeyPose(*hit, 0.0f, shape, Pose{});
    KeyPose(*hit, 0.1f, shape, struck);
    KeyPose(*hit, 0.4f, shape, Pose{});
    hit->Track("").RotationKey(0.0f, Quat::Identity()).PositionKey(0.0f, Vec3::Zero());
    return hit;
}

// Topples backwards about the feet, lifted so the back ends lying on the ground, not in it.
std::shared_ptr<AnimationClip> Fall(const CreatureShape& shape)
{
    auto death = std::make_shared<AnimationClip>("death", 1.1f, false);
    const Pose reeling{.lean = -10.0f, .head = -15.0f, .jaw = shape.jawOpen, .armL = -60.0f, .armR = -40.0f,
                       .elbowL = 30.0f, .elbowR = 20.0f, .kneeL = 20.0f, .kneeR = 10.0f};
    const Pose lying{.lean = -5.0f, .head = -25.0f, .jaw = shape.jawOpen * 0.8f, .armL = -120.0f, .armR = -100.0f,
                     .elbowL = 40.0f, .elbowR = 15.0f, .legL = -25.0f, .legR = -10.0f, .kneeL = 45.0f, .kneeR = 15.0f};
    KeyPose(*death, 0.0f, shape, Pose{});
    KeyPose(*death, 0.35f, shape, reeling);
    KeyPose(*death, 1.1f, shape, lying);
    death->Track("")
        .RotationKey(0.0f, Quat::Identity())
        .RotationKey(0.35f, Pitch(12.0f))
        .RotationKey(1.1f, Pitch(-86.0f))
        .PositionKey(0.0f, Vec3::Zero())
        .PositionKey(1.1f, {0.0f, shape.chestDepth + shape.hunch + 0.05f, 0.0f});
    return death;
}

std::shared_ptr<const AnimatorController> BuildController(const Rig& rig, const MonsterFigures& figures)
{
    const CreatureShape& shape = rig.shape;
    auto walk = Stepping("walk", rig.stride, shape, {.leg = 22.0f, .knee = 40.0f, .arm = 16.0f, .elbow = 12.0f, .lean = 0.0f, .bob = 0.04f});
    auto run = Stepping("run", rig.stride * 0.55f, shape,
                        {.leg = 38.0f, .knee = 75.0f, .arm = 38.0f, .elbow = 55.0f, .lean = 12.0f, .bob = 0.07f});

    auto c = std::make_shared<AnimatorController>(figures.templateName + " controller");
    c->AddState("Walk", walk);
    c->AddState("Run", run);
    c->AddState("Attack", Attack(shape, figures));
    c->AddState("Hit", Flinch(shape));
    c->AddState("Death", Fall(shape));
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

// The lower half of a limb: an object of the upper half's part, posed by the clips, with a collider
// of its own that rides in the upper half's body and is struck with its tag.
SceneObject& Joint(Engine& e, const char* name, Transform& upper, float at)
{
    SceneObject& joint = e.CreateObject(name, &upper);
    joint.tag = upper.object().tag;
    joint.transform().SetLocalPosition({0.0f, -at, 0.0f});
    return joint;
}

void Hang(SceneObject& part, float radius, float length)
{
    auto& capsule = part.AddComponent<CapsuleCollider>();
    capsule.radius = radius;
    capsule.height = length;
    capsule.center = {0.0f, radius - length * 0.5f, 0.0f};
}

void Draw(SceneObject& object, const std::shared_ptr<const Mesh>& mesh, const Primitives::Look& look)
{
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.colour = look.colour;
    renderer.texture = look.texture;
    renderer.textureScale = look.textureScale;
    renderer.emissive = look.emissive;
    // Skin and cloth stay on the limb as it walks, strikes and falls.
    renderer.patternOnObject = true;
}

void AddArm(Engine& e, const Rig& rig, const CreatureMeshes& meshes, Transform& model, const char* name,
            const char* forearmName, const Vec3& shoulder, float out)
{
    const CreatureShape& s = rig.shape;
    SceneObject& arm = Part(e, name, "MonsterOffset", model, shoulder, Pitch(-s.armForward) * Roll(out), rig.bodyMass * 0.12f);
    Hang(arm, s.armRadius * 1.15f, s.upperArm + s.armRadius * 1.15f);
    Draw(arm, meshes.upperArm, rig.skin);
    SceneObject& forearm = Joint(e, forearmName, arm.transform(), s.upperArm);
    forearm.transform().SetLocalRotation(Pitch(-s.elbowBend));
    Hang(forearm, s.armRadius * 0.9f, s.forearm + s.handLength);
    Draw(forearm, meshes.forearm, rig.hide);
    Primitives::Model(e, "Claws", meshes.claws, rig.bone, Vec3::Zero(), Vec3::One(), &forearm.transform());
}

void AddLeg(Engine& e, const Rig& rig, const CreatureMeshes& meshes, Transform& model, const char* name,
            const char* shinName, const Vec3& hip)
{
    const CreatureShape& s = rig.shape;
    const float segment = s.LegSegment();
    SceneObject& leg = Part(e, name, "MonsterOffset", model, hip, Pitch(-s.kneeBend), rig.bodyMass * 0.12f);
    Hang(leg, s.legRadius * 1.15f, segment + s.legRadius * 1.15f);
    Draw(leg, meshes.thigh, rig.skin);
    SceneObject& shin = Joint(e, shinName, leg.transform(), segment);
    shin.transform().SetLocalRotation(Pitch(2.0f * s.kneeBend));
    Hang(shin, s.legRadius * 0.85f, segment + s.ankleHeight);
    Draw(shin, meshes.shin, rig.hide);
}

void AddHead(Engine& e, const Rig& rig, const CreatureMeshes& meshes, Transform& model)
{
    const CreatureShape& s = rig.shape;
    const float r = s.headRadius;
    SceneObject& head = Part(e, "Head", "MonsterHead", model, s.head, Quat::Identity(), rig.bodyMass * 0.1f);
    auto& skullBall = head.AddComponent<SphereCollider>();
    skullBall.radius = r * 1.05f;
    skullBall.center = {0.0f, -0.12f * r, 0.1f * r};
    Primitives::Model(e, "Skull", meshes.skull, rig.skin, Vec3::Zero(), Vec3::One(), &head.transform());
    Primitives::Model(e, "Maw", meshes.maw, rig.maw, Vec3::Zero(), Vec3::One(), &head.transform());
    Primitives::Model(e, "Teeth", meshes.teeth, rig.bone, Vec3::Zero(), Vec3::One(), &head.transform());
    SceneObject& jaw = Primitives::Model(e, "Jaw", meshes.jaw, rig.hide, s.JawHinge(), Vec3::One(), &head.transform());
    Primitives::Model(e, "JawTeeth", meshes.jawTeeth, rig.bone, Vec3::Zero(), Vec3::One(), &jaw.transform());
    // Brighter than any light of the level can make them, so they carry through the fog.
    const Primitives::Look glow{rig.eyes, SurfaceTexture::Plain, 1.0f, {rig.eyes.r * 1.5f, rig.eyes.g * 1.5f, rig.eyes.b * 1.5f, 1.0f}};
    for (const float side : {-1.0f, 1.0f}) {
        Primitives::Model(e, "Eye", meshes.eye, glow, Vec3{side * 0.36f, 0.1f, 0.8f} * r,
                          Vec3{0.48f, 0.3f, 0.26f} * r, &head.transform(), Roll(side * 14.0f));
    }
}

void AddBody(Engine& e, const Rig& rig, const CreatureMeshes& meshes, Transform& model)
{
    const CreatureShape& s = rig.shape;
    SceneObject& body = Part(e, "Body", "MonsterBody", model, s.bodyPivot, Pitch(s.lean), rig.bodyMass);
    auto& torso = body.AddComponent<CapsuleCollider>();
    torso.radius = 0.5f * (s.chestWidth + s.chestDepth);
    const float bottom = -s.pelvisDrop;
    const float top = s.torsoLength;
    torso.height = top - bottom;
    torso.center = {0.0f, 0.5f * (top + bottom), -0.5f * s.hunch};
    Primitives::Model(e, "Torso", meshes.torso, rig.skin, Vec3::Zero(), Vec3::One(), &body.transform());
    Primitives::Model(e, "Garb", meshes.garb, rig.garb, Vec3::Zero(), Vec3::One(), &body.transform());
}

// Dark marks the bullets leave on the parts, handed out in turn and carried by the part struck.
void AddWounds(Engine& e, Transform& model, EnemyAi& mind)
{
    // A wound moves onto the part it marks; each part keeps room for all of them, so a hit in play
    // allocates nothing.
    std::vector<Collider*> parts;
    model.object().GetComponentsInChildren(parts, true);
    for (Collider* part : parts) {
        part->transform().ReserveChildren(kWoundsPerMonster);
    }
    for (int i = 0; i < kWoundsPerMonster; ++i) {
        SceneObject& wound = e.CreateObject("Wound", &model);
        auto& mark = wound.AddComponent<Decal>();
        mark.kind = DecalKind::Blood;
        mark.size = {0.11f, 0.11f};
        mark.colour = {0.55f, 0.5f, 0.5f, 1.0f};
        mark.surfaceOffset = 0.012f;
        wound.SetActive(false);
        mind.wounds.push_back(&wound);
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

SceneObject& BuildMonster(Engine& e, const Rig& rig, const CreatureMeshes& meshes, const MonsterFigures& figures,
                          const std::shared_ptr<const AnimatorController>& controller)
{
    const CreatureShape& s = rig.shape;
    SceneObject& root = e.CreateObject(figures.templateName);
    auto& agent = root.AddComponent<NavAgent>();
    agent.speed = figures.wanderSpeed;
    agent.acceleration = figures.acceleration;
    agent.angularSpeed = figures.turnSpeed;
    agent.stoppingDistance = figures.stoppingDistance;
    agent.radius = rig.agentRadius;
    agent.height = s.head.y + s.headRadius;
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

    AddBody(e, rig, meshes, model.transform());
    AddHead(e, rig, meshes, model.transform());
    AddArm(e, rig, meshes, model.transform(), "ArmL", "ForearmL", Mirrored(s.shoulder), -s.armOut);
    AddArm(e, rig, meshes, model.transform(), "ArmR", "ForearmR", s.shoulder, s.armOut);
    AddLeg(e, rig, meshes, model.transform(), "LegL", "ShinL", Mirrored(s.hip));
    AddLeg(e, rig, meshes, model.transform(), "LegR", "ShinR", s.hip);
    OutlineSkin(model, rig.rim);

    auto& mind = root.AddComponent<EnemyAi>();
    AddWounds(e, model.transform(), mind);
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

// Gaunt and hunched, long in the arm, its grey-green hide rotting, in rags.
Rig Ghoul()
{
    Rig rig;
    rig.name = "Ghoul";
    CreatureShape& s = rig.shape;
    s.bodyPivot = {0.0f, 0.86f, 0.0f};
    s.lean = 30.0f;
    s.torsoLength = 0.58f;
    s.pelvisDrop = 0.14f;
    s.hipWidth = 0.15f;
    s.waistWidth = 0.12f;
    s.chestWidth = 0.19f;
    s.shoulderWidth = 0.22f;
    s.bellyDepth = 0.1f;
    s.chestDepth = 0.13f;
    s.hunch = 0.07f;
    s.neckRadius = 0.055f;
    s.ribs = true;
    s.garb = CreatureShape::Garb::Rags;
    s.head = {0.0f, 1.52f, 0.46f};
    s.headRadius = 0.17f;
    s.snout = 0.25f;
    s.toothLength = 0.045f;
    s.teethPerJaw = 8;
    s.earLength = 0.13f;
    s.jawOpen = 38.0f;
    s.shoulder = {0.23f, 1.33f, 0.22f};
    s.armRadius = 0.05f;
    s.upperArm = 0.42f;
    s.forearm = 0.38f;
    s.handLength = 0.19f;
    s.fingers = 4;
    s.clawLength = 0.08f;
    s.armForward = 22.0f;
    s.armOut = 4.0f;
    s.elbowBend = 22.0f;
    s.hip = {0.12f, 0.8f, -0.02f};
    s.legRadius = 0.07f;
    s.kneeBend = 16.0f;
    s.ankleHeight = 0.06f;
    s.footLength = 0.26f;
    rig.skin = {{0.38f, 0.44f, 0.35f, 1.0f}, SurfaceTexture::Skin, 7.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.hide = {{0.3f, 0.34f, 0.27f, 1.0f}, SurfaceTexture::Skin, 11.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.garb = {{0.3f, 0.25f, 0.18f, 1.0f}, SurfaceTexture::Cloth, 4.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.bone = {{0.72f, 0.68f, 0.52f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.04f, 0.04f, 0.03f, 1.0f}};
    rig.maw = {{0.12f, 0.02f, 0.02f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.05f, 0.0f, 0.0f, 1.0f}};
    rig.eyes = {0.85f, 1.0f, 0.3f, 1.0f};
    rig.rim = {0.55f, 0.85f, 0.8f, 0.8f};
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

// Broad and heavy, its head sunk between its shoulders, horned, its red hide strapped in leather.
Rig Brute()
{
    Rig rig;
    rig.name = "Brute";
    CreatureShape& s = rig.shape;
    s.bodyPivot = {0.0f, 1.02f, 0.0f};
    s.lean = 14.0f;
    s.torsoLength = 0.86f;
    s.pelvisDrop = 0.16f;
    s.hipWidth = 0.3f;
    s.waistWidth = 0.33f;
    s.chestWidth = 0.46f;
    s.shoulderWidth = 0.5f;
    s.bellyDepth = 0.3f;
    s.chestDepth = 0.32f;
    s.hunch = 0.05f;
    s.neckRadius = 0.14f;
    s.ribs = false;
    s.garb = CreatureShape::Garb::Harness;
    s.head = {0.0f, 2.0f, 0.34f};
    s.headRadius = 0.21f;
    s.snout = 0.05f;
    s.toothLength = 0.05f;
    s.teethPerJaw = 8;
    s.hornLength = 0.22f;
    s.jawOpen = 30.0f;
    s.shoulder = {0.55f, 1.78f, 0.18f};
    s.armRadius = 0.12f;
    s.upperArm = 0.48f;
    s.forearm = 0.44f;
    s.handLength = 0.3f;
    s.fingers = 3;
    s.clawLength = 0.1f;
    s.armForward = 12.0f;
    s.armOut = 10.0f;
    s.elbowBend = 15.0f;
    s.hip = {0.2f, 0.95f, 0.0f};
    s.legRadius = 0.14f;
    s.kneeBend = 10.0f;
    s.ankleHeight = 0.1f;
    s.footLength = 0.36f;
    rig.skin = {{0.46f, 0.12f, 0.09f, 1.0f}, SurfaceTexture::Skin, 6.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.hide = {{0.3f, 0.07f, 0.06f, 1.0f}, SurfaceTexture::Skin, 9.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.garb = {{0.16f, 0.11f, 0.08f, 1.0f}, SurfaceTexture::Cloth, 3.5f, {0.0f, 0.0f, 0.0f, 1.0f}};
    rig.bone = {{0.78f, 0.72f, 0.58f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.04f, 0.04f, 0.03f, 1.0f}};
    rig.maw = {{0.1f, 0.01f, 0.01f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.05f, 0.0f, 0.0f, 1.0f}};
    rig.eyes = {1.0f, 0.55f, 0.1f, 1.0f};
    rig.rim = {1.0f, 0.65f, 0.3f, 0.8f};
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

// Built once for each rig, and shared by every monster that wears it.
const CreatureMeshes& MeshesOf(const Rig& rig)
{
    static const std::array<CreatureMeshes, 2> built = {CreatureMeshes::Build(Rigs()[0].shape),
                                                        CreatureMeshes::Build(Rigs()[1].shape)};
    return built[static_cast<std::size_t>(&rig - Rigs().data())];
}

void RegisterMonster(Engine& engine, const Rig& rig, const MonsterFigures& figures)
{
    const std::shared_ptr<const AnimatorController> controller = BuildController(rig, figures);
    const CreatureMeshes& meshes = MeshesOf(rig);
    engine.templates().Register(figures.templateName, [&rig, &meshes, figures, controller](Engine& e) -> SceneObject& {
        return BuildMonster(e, rig, meshes, figures, controller);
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
