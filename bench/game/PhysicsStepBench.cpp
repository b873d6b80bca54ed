#include "ChaseScene.h"
#include "ChaseSetup.h"
#include "combat/EnemyAi.h"
#include "level/InteractionController.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <benchmark/benchmark.h>

namespace zv {

namespace {

void ReportSteps(benchmark::State& state)
{
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One frame of exactly one physics step of the game: components' step callbacks, Bullet, the crowd,
// contacts and triggers, then frame callbacks, routines, animation and sound (no renderer is added).
void BM_PhysicsStep(benchmark::State& state)
{
    ChaseScene scene(static_cast<int>(state.range(0)));
    scene.WarmUp();
    for (auto _ : state) {
        scene.Step();
    }
    state.counters["chasing"] = ChaseSetup::Chasing(scene.world());
    ReportSteps(state);
}

// What stays of a game object once its behaviour is switched off: its colliders, bodies and agent.
bool IsBareWorld(const Component& component)
{
    return dynamic_cast<const Collider*>(&component) != nullptr || dynamic_cast<const RigidBody*>(&component) != nullptr ||
           dynamic_cast<const NavAgent*>(&component) != nullptr;
}

void SwitchOffBehaviour(SceneObject& object)
{
    for (const auto& component : object.Components()) {
        if (!IsBareWorld(*component)) {
            component->SetEnabled(false);
        }
    }
    for (Transform* child : object.transform().Children()) {
        SwitchOffBehaviour(child->object());
    }
}

// The same scene, built and warmed up the same way; then every monster, bullet and the player keep
// only their colliders, bodies and agents, each agent is sent to the player, and only the physics
// world and the crowd are stepped: the floor a game step cannot beat.
void BM_BareStep(benchmark::State& state)
{
    ChaseScene scene(static_cast<int>(state.range(0)));
    scene.WarmUp();
    const Vec3 player = InteractionController::Instance->playerPosition;
    for (EnemyAi* monster : ChaseSetup::Monsters(scene.world())) {
        SceneObject& root = monster->object();
        SwitchOffBehaviour(root);
        root.GetComponent<NavAgent>()->SetDestination(player);
    }
    for (SceneObject* bullet : scene.volley().Bullets()) {
        SwitchOffBehaviour(*bullet);
    }
    SwitchOffBehaviour(InteractionController::Instance->object());

    PhysicsWorld& physics = *scene.engine().FindSystem<PhysicsWorld>();
    NavigationSystem& nav = *scene.engine().FindSystem<NavigationSystem>();
    float now = scene.engine().clock.time;
    for (auto _ : state) {
        physics.PhysicsStep(BenchWorld::kStep);
        nav.PhysicsStep(BenchWorld::kStep);
        now += BenchWorld::kStep;
        scene.volley().Refire(now);
    }
    ReportSteps(state);
}

} // namespace

BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(50)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep)->Arg(10)->Arg(50)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace zv
