/*
 * Creates the standard systems and hands each to the engine, which takes ownership and returns a
 * reference for later constructors to use. A system therefore has to be added before those built
 * on it, as Input and UiSystem are before the bridge between them.
 */
#include "platform/runtime/EngineSetup.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Tweener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/FogSettings.h"
#include "platform/render/QualitySettings.h"
#include "platform/runtime/PressDispatcher.h"
#include "platform/runtime/UiInputBridge.h"
#include "platform/ui/UiPadNavigator.h"
#include "platform/ui/UiSystem.h"

namespace zv {

void EngineSetup::AddStandardSystems(Engine& engine, std::unique_ptr<AudioOutput> output)
{
    Input& input = engine.AddSystem(std::make_unique<Input>());
    UiSystem& ui = engine.AddSystem(std::make_unique<UiSystem>());
    // Its constructor installs the press filter on the input, so the filter is in place before any
    // frame runs.
    engine.AddSystem(std::make_unique<UiInputBridge>(input, ui));
    const TouchControls& controls = engine.AddSystem(std::make_unique<TouchControls>(input));
    engine.AddSystem(std::make_unique<UiPadNavigator>(engine, input, ui, controls));
    PhysicsWorld& physics = engine.AddSystem(std::make_unique<PhysicsWorld>());
    // Shares the input with the bridge above and skips touches marked as claimed by the UI, so a
    // press goes to a widget or to the world.
    engine.AddSystem(std::make_unique<PressDispatcher>(input, physics));
    engine.AddSystem(std::make_unique<NavigationSystem>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<Tweener>(engine));
    engine.AddSystem(std::make_unique<AudioSystem>(engine, std::move(output)));
    engine.AddSystem(std::make_unique<BloodOverlay>());
    engine.AddSystem(std::make_unique<FogSettings>());
    engine.AddSystem(std::make_unique<QualitySettings>());
}

} // namespace zv
