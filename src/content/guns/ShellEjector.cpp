/*
 * Throws spent cases out of a gun from a pool that is made once and then reused. Build hangs the
 * hidden cases on the port; Eject takes one by turns, sets it at the port, cuts it loose into the
 * world and gives it a random velocity and spin. OnFrame moves the flying ones through Advance
 * until Retire hides them and hangs them back on the port. The flying flag ties these together:
 * while it is set a case has no parent and must be moved, and otherwise it rides with the gun.
 */
#include "content/guns/ShellEjector.h"

#include "content/guns/TurnedPart.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

#include <limits>
#include <memory>

namespace zv {

namespace {

constexpr float kGravity = 9.81f;
constexpr Rgba kBrass{0.78f, 0.58f, 0.24f, 1.0f};
constexpr Rgba kBrassGlint{0.1f, 0.07f, 0.02f, 1.0f};

// Both meshes are built on the first call and shared by later ejectors, so a pool of eight cases
// adds no geometry of its own.
std::shared_ptr<const Mesh> CaseMesh(bool rifle)
{
    static const auto pistolCase =
        std::make_shared<const Mesh>(TurnedPart::Tube(0.0045f, 0.0036f, 0.018f, 0.015f, 0.0008f, 8));
    static const auto rifleCase = std::make_shared<const Mesh>(TurnedPart::Make(
        {{0.0f, 0.0f}, {0.0f, 0.0052f}, {0.02f, 0.005f}, {0.026f, 0.0034f}, {0.034f, 0.0034f}, {0.034f, 0.0026f},
         {0.02f, 0.0026f}, {0.02f, 0.0f}},
        8));
    return rifle ? rifleCase : pistolCase;
}

} // namespace

ShellEjector& ShellEjector::Build(Engine& engine, Transform& holder, Transform& port, bool rifleCases)
{
    SceneObject& object = engine.CreateObject("Shells", &holder);
    auto& ejector = object.AddComponent<ShellEjector>();
    ejector.port = &port;
    for (int i = 0; i < kPoolSize; ++i) {
        SceneObject& shell = engine.CreateObject("Shell", &port);
        auto& renderer = shell.AddComponent<MeshRenderer>();
        renderer.mesh = CaseMesh(rifleCases);
        renderer.colour = kBrass;
        renderer.emissive = kBrassGlint;
        renderer.castShadows = false;
        shell.SetActive(false);
        ejector.shells_.Add({shell, &renderer, {}, {}, 0.0f, 0.0f, false});
    }
    return ejector;
}

// Draws one number from the engine's generator, as every effect with its own generator does.
void ShellEjector::OnCreate()
{
    random_.Seed(static_cast<std::uint64_t>(engine().random().Range(0, std::numeric_limits<int>::max())));
}

void ShellEjector::Eject()
{
    // Once the pool has gone round, the turn can fall on a case still in the air, so everything
    // about its last flight is set afresh below.
    const std::optional<std::size_t> slot = shells_.TakeTurn();
    if (!slot || port == nullptr) {
        return;
    }
    Shell& shell = shells_[*slot];
    SceneObject* object = shell.object.Get();
    if (object == nullptr) {
        return;
    }
    Transform& t = object->transform();
    t.SetParent(port, false);
    t.SetLocalPosition(Vec3::Zero());
    // A quarter turn about the vertical lays the case's long z axis along the port's x axis.
    t.SetLocalRotation(Quat::AngleAxis(90.0f, Vec3::Up()));
    object->SetActive(true);
    // Dropping the parent but keeping the world pose leaves the case at the port without letting
    // it follow the gun's later movement.
    t.SetParent(nullptr, true);
    const Vec3 fling{random_.Range(1.4f, 2.0f), random_.Range(1.2f, 1.7f), random_.Range(-0.5f, -0.1f)};
    shell.velocity = port->Rotation() * fling;
    shell.spinAxis = Vec3{random_.Range(-0.3f, 0.3f), 1.0f, random_.Range(0.4f, 1.0f)}.Normalized();
    shell.spinDegrees = random_.Range(900.0f, 1500.0f);
    shell.age = 0.0f;
    shell.flying = true;
    // The last flight may have faded the alpha down, so the full colour is put back.
    shell.renderer->colour = kBrass;
}

int ShellEjector::InFlight() const
{
    int flying = 0;
    for (const Shell& shell : shells_.Items()) {
        flying += shell.flying ? 1 : 0;
    }
    return flying;
}

const SceneObject* ShellEjector::Case(int slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < shells_.Size() ? shells_[static_cast<std::size_t>(slot)].object.Get()
                                                                         : nullptr;
}

void ShellEjector::OnFrame()
{
    const float dt = engine().clock.deltaTime;
    if (dt <= 0.0f) {
        return;
    }
    for (std::size_t i = 0; i < shells_.Size(); ++i) {
        if (shells_[i].flying) {
            Advance(shells_[i], dt);
        }
    }
}

void ShellEjector::Advance(Shell& shell, float dt)
{
    SceneObject* object = shell.object.Get();
    shell.age += dt;
    // A destroyed object is retired as well, which clears the flag and keeps it out of later
    // frames.
    if (object == nullptr || shell.age >= lifetime) {
        Retire(shell);
        return;
    }
    shell.velocity.y -= kGravity * dt;
    Transform& t = object->transform();
    t.SetPosition(t.Position() + shell.velocity * dt);
    // Multiplying on the left turns the case about a world axis, whichever way it already lies.
    t.SetRotation(Quat::AngleAxis(shell.spinDegrees * dt, shell.spinAxis) * t.Rotation());
    // With the default values the fade starts at 0.6 * 0.6 = 0.36 s, and at 0.48 s alpha is 1 -
    // 0.12 / 0.24 = 0.5. A fadeFraction of 0 causes no division by zero, because the case retires
    // before its age can pass fadeStart.
    const float fadeStart = lifetime * (1.0f - fadeFraction);
    if (shell.age > fadeStart) {
        shell.renderer->colour.a = 1.0f - (shell.age - fadeStart) / (lifetime - fadeStart);
    }
}

void ShellEjector::Retire(Shell& shell)
{
    shell.flying = false;
    if (SceneObject* object = shell.object.Get()) {
        object->SetActive(false);
        object->transform().SetParent(port, false);
    }
}

// Cases in the air hang from no parent, so they go with the gun rather than outlive it.
void ShellEjector::OnDestroy()
{
    for (const Shell& shell : shells_.Items()) {
        if (SceneObject* object = shell.object.Get(); object != nullptr && shell.flying) {
            engine().Destroy(*object);
        }
    }
}

} // namespace zv
