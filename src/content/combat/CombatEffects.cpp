/*
 * Registers the templates for what bullets do to the world: surface hits, blood, decals,
 * explosions, barrels and the bullet itself. Each is a named function that builds a tree of
 * objects with the engine passed to it. Templates refer to one another by pointers looked up while
 * registering and captured in those functions, so the order in Register matters: the hits come
 * before the pool that hands them out, and the decals and barrel remains before the bullet that
 * names them.
 */
#include "content/combat/CombatEffects.h"

#include "combat/BloodSpatter.h"
#include "combat/BulletImpact.h"
#include "combat/BulletImpactPool.h"
#include "combat/ExplosionBehaviour.h"
#include "content/Primitives.h"
#include "content/combat/CombatContent.h"
#include "content/combat/CombatSounds.h"
#include "content/combat/SoundOnStart.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Decal.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

#include <string>

namespace zv {

namespace {

// Used by the bare explosion and by a barrel's remains, so changing it alters the reach of both.
constexpr float kExplosionRadius = 4.0f;

// Particles leave along forward; this turns a child's forward onto its parent's up, the surface normal.
Quat ForwardUp() { return Quat::AngleAxis(-90.0f, Vec3::Right()); }

// The figures that set one burst apart from another; what a caller leaves out keeps the default
// here. Callers use designated initialisers, which C++ accepts in declaration order alone, so
// moving a field means reordering them too.
struct Spray {
    int burst = 12;
    float lifeMin = 0.2f;
    float lifeMax = 0.4f;
    float speedMin = 1.0f;
    float speedMax = 3.0f;
    float spread = 35.0f;
    float gravity = 1.0f;
    float startSize = 0.05f;
    float endSize = 0.0f;
    Rgba start{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba end{1.0f, 1.0f, 1.0f, 0.0f};
};

// Gives back the new effect so that the caller can set what Spray doesn't hold, such as the stop
// action or a steady emission rate.
ParticleEffect& AddSpray(SceneObject& object, const Spray& s)
{
    auto& effect = object.AddComponent<ParticleEffect>();
    // A few slots beyond the burst: 12 particles get 16. An effect that also emits over time has
    // to raise this itself, as the barrel's smoke does.
    effect.capacity = s.burst + 4;
    effect.duration = 0.05f;
    effect.burstCount = s.burst;
    effect.lifetimeMin = s.lifeMin;
    effect.lifetimeMax = s.lifeMax;
    effect.speedMin = s.speedMin;
    effect.speedMax = s.speedMax;
    effect.spreadAngle = s.spread;
    effect.gravityScale = s.gravity;
    effect.startSize = s.startSize;
    effect.endSize = s.endSize;
    effect.startColour = s.start;
    effect.endColour = s.end;
    return effect;
}

// A pooled hit: a slow cloud on the root, which outlives the spray along the normal and then switches
// the whole effect off, ready to be handed out again.
void RegisterHit(Engine& engine, std::string_view name, const Spray& cloud, const Spray& spray)
{
    // The function outlives this call, so it holds its own string in place of the view, and its
    // own copies of both sprays.
    engine.templates().Register(std::string(name), [name = std::string(name), cloud, spray](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(name);
        // Disabling the root takes the child spray with it, so the cloud has to last longer. When
        // changing lifetimes below, keep each cloud's longest life above its spray's.
        AddSpray(root, cloud).stopAction = StopAction::Disable;
        SceneObject& jet = e.CreateObject("Spray", &root.transform());
        // The root's up is the surface normal, so the jet leaves the surface whichever way that
        // faces. The cloud needs no such turn, its spread being very wide.
        jet.transform().SetLocalRotation(ForwardUp());
        AddSpray(jet, spray);
        return root;
    });
}

void RegisterHits(Engine& engine)
{
    // Ground: the dust lives up to 0.8 s against 0.45 s for the grit. Its slightly negative
    // gravity lets it drift upwards while the grit falls.
    Spray dust{.burst = 8, .lifeMin = 0.5f, .lifeMax = 0.8f, .speedMin = 0.2f, .speedMax = 0.6f, .spread = 170.0f,
               .gravity = -0.05f, .startSize = 0.12f, .endSize = 0.3f, .start = {0.45f, 0.4f, 0.33f, 0.7f},
               .end = {0.3f, 0.28f, 0.25f, 0.0f}};
    Spray grit{.burst = 10, .lifeMin = 0.2f, .lifeMax = 0.45f, .speedMin = 1.5f, .speedMax = 3.5f, .spread = 30.0f,
               .gravity = 1.0f, .startSize = 0.04f, .endSize = 0.01f, .start = {0.35f, 0.3f, 0.24f, 1.0f},
               .end = {0.3f, 0.26f, 0.2f, 0.0f}};
    RegisterHit(engine, CombatContent::kHitGround, dust, grit);

    // Metal: the glow hangs without gravity for up to 0.5 s, which covers the 0.35 s of the
    // faster, smaller sparks.
    Spray glow{.burst = 3, .lifeMin = 0.3f, .lifeMax = 0.5f, .speedMin = 0.05f, .speedMax = 0.2f, .spread = 170.0f,
               .gravity = 0.0f, .startSize = 0.1f, .endSize = 0.02f, .start = {1.0f, 0.8f, 0.4f, 0.8f},
               .end = {0.9f, 0.3f, 0.1f, 0.0f}};
    Spray sparks{.burst = 16, .lifeMin = 0.15f, .lifeMax = 0.35f, .speedMin = 3.0f, .speedMax = 6.0f, .spread = 50.0f,
                 .gravity = 1.5f, .startSize = 0.025f, .endSize = 0.005f, .start = {1.0f, 0.95f, 0.6f, 1.0f},
                 .end = {1.0f, 0.45f, 0.1f, 0.0f}};
    RegisterHit(engine, CombatContent::kHitMetal, glow, sparks);

    // Water: the mist can last 0.8 s and the splash 0.6 s. The splash's narrow spread makes a
    // column along the normal.
    Spray mist{.burst = 6, .lifeMin = 0.5f, .lifeMax = 0.8f, .speedMin = 0.2f, .speedMax = 0.5f, .spread = 170.0f,
               .gravity = 0.1f, .startSize = 0.1f, .endSize = 0.25f, .start = {0.75f, 0.85f, 0.95f, 0.5f},
               .end = {0.7f, 0.8f, 0.9f, 0.0f}};
    Spray splash{.burst = 18, .lifeMin = 0.3f, .lifeMax = 0.6f, .speedMin = 2.0f, .speedMax = 4.0f, .spread = 20.0f,
                 .gravity = 1.0f, .startSize = 0.05f, .endSize = 0.02f, .start = {0.8f, 0.9f, 1.0f, 0.9f},
                 .end = {0.6f, 0.75f, 0.9f, 0.0f}};
    RegisterHit(engine, CombatContent::kHitWater, mist, splash);

    // Monsters: the haze can last 0.7 s and the blood 0.5 s, so the drops have faded before the
    // root switches off.
    Spray haze{.burst = 5, .lifeMin = 0.4f, .lifeMax = 0.7f, .speedMin = 0.1f, .speedMax = 0.4f, .spread = 170.0f,
               .gravity = 0.2f, .startSize = 0.1f, .endSize = 0.2f, .start = {0.35f, 0.02f, 0.02f, 0.7f},
               .end = {0.2f, 0.0f, 0.0f, 0.0f}};
    Spray blood{.burst = 14, .lifeMin = 0.2f, .lifeMax = 0.5f, .speedMin = 1.0f, .speedMax = 3.0f, .spread = 40.0f,
                .gravity = 1.2f, .startSize = 0.05f, .endSize = 0.02f, .start = {0.55f, 0.03f, 0.02f, 1.0f},
                .end = {0.3f, 0.0f, 0.0f, 0.0f}};
    RegisterHit(engine, CombatContent::kHitMonster, haze, blood);
}

// Thrown back out of the wound along the bullet's path: heavy drops that fall, and a fine mist.
const Template& RegisterBloodSpray(Engine& engine)
{
    return engine.templates().Register(std::string(CombatContent::kBloodSpray), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kBloodSpray));
        // No turn is applied here, unlike the surface hits: the drops leave along the root's own
        // forward, so whoever places the spray must point forward out of the wound. The drops can
        // live 0.7 s and the mist 0.5 s, which is why the stop action sits on the drops.
        AddSpray(root, {.burst = 16, .lifeMin = 0.35f, .lifeMax = 0.7f, .speedMin = 1.5f, .speedMax = 4.0f,
                        .spread = 28.0f, .gravity = 1.6f, .startSize = 0.045f, .endSize = 0.025f,
                        .start = {0.5f, 0.02f, 0.02f, 1.0f}, .end = {0.28f, 0.0f, 0.0f, 0.0f}})
            .stopAction = StopAction::Disable;
        // With no rotation of its own, the mist follows the same direction as the drops, slower
        // and wider.
        SceneObject& mist = e.CreateObject("Mist", &root.transform());
        AddSpray(mist, {.burst = 6, .lifeMin = 0.3f, .lifeMax = 0.5f, .speedMin = 0.4f, .speedMax = 1.0f,
                        .spread = 60.0f, .gravity = 0.3f, .startSize = 0.08f, .endSize = 0.18f,
                        .start = {0.4f, 0.02f, 0.02f, 0.6f}, .end = {0.25f, 0.0f, 0.0f, 0.0f}});
        return root;
    });
}

// The level's blood rides on the pool's object, made and ended with it.
void AddBloodSpatter(SceneObject& pool, const Template* spray)
{
    auto& blood = pool.AddComponent<BloodSpatter>();
    // Holds a pointer to the registered template, not a copy, so that template must outlast the
    // pool.
    blood.spray = spray;
    blood.stainColour = {0.8f, 0.75f, 0.75f, 0.92f};
}

const Template& RegisterDecal(Engine& engine, std::string_view name, DecalKind kind, const Vec2& size,
                              const Rgba& colour)
{
    // The size and colour arrive as references to temporaries at the call, and the name as a view.
    // Capturing copies keeps them valid whenever a decal is built later.
    return engine.templates().Register(std::string(name), [name = std::string(name), kind, size, colour](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(name);
        auto& decal = root.AddComponent<Decal>();
        decal.kind = kind;
        decal.size = size;
        decal.colour = colour;
        return root;
    });
}

void RegisterPool(Engine& engine)
{
    const TemplateRegistry& registry = engine.templates();
    // These lookups happen once, now, not each time a pool is built, so the hits must already be
    // registered under these names.
    const Template* ground = registry.Find(CombatContent::kHitGround);
    const Template* metal = registry.Find(CombatContent::kHitMetal);
    const Template* water = registry.Find(CombatContent::kHitWater);
    const Template* monster = registry.Find(CombatContent::kHitMonster);
    // The blood spray is registered here and its address taken from the returned reference, so it
    // needs no lookup by name.
    const Template* blood = &RegisterBloodSpray(engine);
    // Copies the five pointers, not the templates, so each pool built refers to the same ones.
    // Capturing by reference would leave them dangling once this function returns.
    engine.templates().Register(std::string(CombatContent::kImpactPool), [=](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kImpactPool));
        auto& pool = root.AddComponent<BulletImpactPool>();
        pool.playerBulletHitGround = ground;
        pool.bulletHitMetal = metal;
        pool.bulletHitWater = water;
        pool.bulletHitEnemy = monster;
        AddBloodSpatter(root, blood);
        return root;
    });
}

SceneObject& AddExplosionVolume(Engine& e, Transform* parent, const Vec3& localPosition)
{
    SceneObject& volume = e.CreateObject("Explosion", parent);
    volume.tag = "Explosion";
    volume.transform().SetLocalPosition(localPosition);
    auto& sphere = volume.AddComponent<SphereCollider>();
    // A trigger reports what overlaps it without pushing bodies away.
    sphere.isTrigger = true;
    sphere.radius = kExplosionRadius;
    // The behaviour keeps the address of the collider beside it. Both belong to the same object,
    // so the pair should be kept together.
    volume.AddComponent<ExplosionBehaviour>().collider = &sphere;
    return volume;
}

void AddFireball(Engine& e, Transform& parent)
{
    SceneObject& fireball = e.CreateObject("Fireball", &parent);
    // Half the height of the 1.2 barrel, matching the centre of the explosion volume in the
    // remains.
    fireball.transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    fireball.transform().SetLocalRotation(ForwardUp());
    auto& fire = AddSpray(fireball, {.burst = 60, .lifeMin = 0.5f, .lifeMax = 1.1f, .speedMin = 2.0f, .speedMax = 6.0f,
                                     .spread = 75.0f, .gravity = -0.2f, .startSize = 0.5f, .endSize = 1.2f,
                                     .start = {1.0f, 0.75f, 0.25f, 1.0f}, .end = {0.5f, 0.1f, 0.02f, 0.0f}});
    // Acts on the fireball's own object, so the flash of light goes out with the last flame, a
    // little over a second after the start. The smoke is a sibling, not a child, and carries on.
    fire.stopAction = StopAction::Disable;
    auto& flash = fireball.AddComponent<Light>();
    flash.kind = LightKind::Point;
    flash.colour = {1.0f, 0.6f, 0.25f, 1.0f};
    flash.intensity = 4.0f;
    flash.range = 12.0f;

    SceneObject& smoke = e.CreateObject("Smoke", &parent);
    smoke.transform().SetLocalPosition({0.0f, 0.4f, 0.0f});
    smoke.transform().SetLocalRotation(ForwardUp());
    auto& plume = AddSpray(smoke, {.burst = 4, .lifeMin = 2.0f, .lifeMax = 3.0f, .speedMin = 0.6f, .speedMax = 1.2f,
                                   .spread = 20.0f, .gravity = -0.05f, .startSize = 0.5f, .endSize = 1.8f,
                                   .start = {0.12f, 0.11f, 0.1f, 0.8f}, .end = {0.08f, 0.08f, 0.08f, 0.0f}});
    // Replaces the 8 slots AddSpray gave for a burst of 4. Emitting 8 a second for 4.5 s adds 36,
    // so 40 particles at most ever exist and 48 slots hold them even if none has died.
    plume.capacity = 48;
    plume.duration = 4.5f;
    plume.emissionRate = 8.0f;
}

void RegisterBarrels(Engine& engine)
{
    // The bare volume, with no fire, debris or sound, centred on its root.
    engine.templates().Register(std::string(CombatContent::kExplosion), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kExplosion));
        AddExplosionVolume(e, &root.transform(), Vec3::Zero());
        return root;
    });

    engine.templates().Register(std::string(CombatContent::kOilBarrelDestroy), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kOilBarrelDestroy));
        // The root stands at the barrel's base, so the volume is raised to the barrel's middle.
        // Remains placed at the barrel's own position then line up with it.
        AddExplosionVolume(e, &root.transform(), {0.0f, 0.6f, 0.0f});
        AddFireball(e, root.transform());
        const Primitives::Look charred{{0.12f, 0.08f, 0.07f, 1.0f}, SurfaceTexture::Noise, 6.0f, {0.25f, 0.06f, 0.0f, 1.0f}};
        // The wreck is 0.25 high and centred at 0.12, which puts its underside level with the
        // ground.
        Primitives::Model(e, "Wreck", Primitives::UnitCylinder(), charred, {0.0f, 0.12f, 0.0f}, {0.8f, 0.25f, 0.8f},
                          &root.transform());
        for (int i = 0; i < 5; ++i) {
            // Five steps of 72° make a full circle; the 20° offset gives 20, 92, 164, 236 and 308.
            const float angle = 72.0f * static_cast<float>(i) + 20.0f;
            const Quat turn = Quat::AngleAxis(angle, Vec3::Up());
            // The turn swings the shard's offset round the root and also its orientation, so each
            // faces outward. The 12° roll is applied before the turn, about the shard's own
            // forward. Distances cycle through 1.0, 1.15 and 1.3, which breaks up the ring.
            Primitives::Model(e, "Shard", Primitives::UnitBox(), charred, turn * Vec3{0.0f, 0.03f, 1.0f + 0.15f * static_cast<float>(i % 3)},
                              {0.3f, 0.04f, 0.18f}, &root.transform(), turn * Quat::AngleAxis(12.0f, Vec3::Forward()));
        }
        // The sound belongs to the remains, so it starts with them; the barrel template below has
        // no source of its own.
        root.AddComponent<SoundSource>();
        root.AddComponent<SoundOnStart>().clip = CombatSounds::Explosion();
        return root;
    });

    engine.templates().Register(std::string(CombatContent::kOilBarrel), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kOilBarrel));
        // The barrel holds no link to its explosion: the bullet's impact component carries the
        // template of the remains.
        root.tag = "OilBarrel";
        auto& box = root.AddComponent<BoxCollider>();
        // Centred at half its height, so the box stands on the root's origin and a barrel is
        // placed by its base.
        box.center = {0.0f, 0.6f, 0.0f};
        box.size = {0.75f, 1.2f, 0.75f};
        const Primitives::Look paint{{0.62f, 0.1f, 0.06f, 1.0f}, SurfaceTexture::Noise, 5.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
        const Primitives::Look rim{{0.25f, 0.06f, 0.04f, 1.0f}, SurfaceTexture::Noise, 8.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
        const Primitives::Look hazard{{0.95f, 0.75f, 0.1f, 1.0f}, SurfaceTexture::Stripes, 10.0f, {0.08f, 0.06f, 0.0f, 1.0f}};
        Primitives::Model(e, "Drum", Primitives::UnitCylinder(), paint, {0.0f, 0.6f, 0.0f}, {0.72f, 1.2f, 0.72f}, &root.transform());
        // The rims are 0.76 across, so they stand 0.02 proud of the 0.72 drum all round.
        for (const float y : {0.25f, 0.95f}) {
            Primitives::Model(e, "Rim", Primitives::UnitCylinder(), rim, {0.0f, y, 0.0f}, {0.76f, 0.05f, 0.76f}, &root.transform());
        }
        // Slightly wider than the drum, since two surfaces at the same radius would flicker
        // against each other.
        Primitives::Model(e, "Band", Primitives::UnitCylinder(), hazard, {0.0f, 0.6f, 0.0f}, {0.73f, 0.16f, 0.73f},
                          &root.transform());
        return root;
    });
}

const Template& RegisterBullet(Engine& engine)
{
    const TemplateRegistry& registry = engine.templates();
    // Found once and shared by all bullets built afterwards, so the decals and the remains have to
    // be registered first.
    const Template* hole = registry.Find(CombatContent::kDecalHole);
    const Template* dent = registry.Find(CombatContent::kDecalMetal);
    const Template* remains = registry.Find(CombatContent::kOilBarrelDestroy);
    return engine.templates().Register(std::string(CombatContent::kBullet), [=](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kBullet));
        auto& body = root.AddComponent<RigidBody>();
        body.mass = 0.02f;
        // Without gravity or drag the bullet keeps a straight line and a steady speed until it
        // hits something.
        body.useGravity = false;
        body.drag = 0.0f;
        body.angularDrag = 0.0f;
        // A ball this small can cross a thin wall between two physics steps: at 100 m/s and 0.02 s
        // a step it moves 2 m, twenty times its width. Continuous collision tests the path
        // between.
        body.SetContinuousCollision(true);
        root.AddComponent<SphereCollider>().radius = 0.05f;
        auto& trail = root.AddComponent<Trail>();
        trail.capacity = 16;
        trail.time = 0.06f;
        // A new trail point needs 0.3 of travel, so 16 points at that spacing span 4.5.
        trail.minVertexDistance = 0.3f;
        trail.startWidth = 0.02f;
        trail.startColour = {1.0f, 0.85f, 0.5f, 0.7f};
        trail.endColour = {1.0f, 0.6f, 0.3f, 0.0f};
        auto& impact = root.AddComponent<BulletImpact>();
        // The bullet passes these on to its impact component: one decal for ordinary surfaces, one
        // for metal, and what replaces a struck barrel.
        impact.decalTarget = hole;
        impact.decalMetalTarget = dent;
        impact.oilBarrelDestroy = remains;
        const Primitives::Look tracer{{1.0f, 0.85f, 0.5f, 1.0f}, SurfaceTexture::Plain, 1.0f, {1.0f, 0.75f, 0.35f, 1.0f}};
        // The visible tracer is thinner than the 0.1 wide collider and stretched along z, the
        // direction of flight when the bullet faces forward.
        Primitives::Model(e, "Tracer", Primitives::UnitSphere(), tracer, Vec3::Zero(), {0.03f, 0.03f, 0.06f}, &root.transform());
        return root;
    });
}

} // namespace

CombatEffects::Registered CombatEffects::Register(Engine& engine)
{
    RegisterHits(engine);
    // Both decals must be in the registry before the bullet, which finds them by name; the pool in
    // between doesn't use them.
    RegisterDecal(engine, CombatContent::kDecalHole, DecalKind::BulletHole, {0.1f, 0.1f}, {0.08f, 0.07f, 0.06f, 1.0f});
    RegisterDecal(engine, CombatContent::kDecalMetal, DecalKind::MetalDent, {0.08f, 0.08f}, {0.55f, 0.55f, 0.58f, 1.0f});
    RegisterPool(engine);
    RegisterBarrels(engine);
    Registered registered;
    // Points at the registry's own template, which the caller doesn't own.
    registered.bullet = &RegisterBullet(engine);
    return registered;
}

} // namespace zv
