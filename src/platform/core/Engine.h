#pragma once

#include "platform/core/ApplicationInfo.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameClock.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Quat.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TemplateRegistry.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Owns the scene's objects, runs their lifecycle and the frame loop:
// input, capped fixed physics steps, frame callbacks, routines, late systems, render,
// then deferred destruction and scene loads. A pause holds everything that follows the game clock.
class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    GameClock clock;
    ApplicationInfo app;

    Random& random() { return random_; }
    TemplateRegistry& templates() { return templates_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    template <class T>
    T& AddSystem(std::unique_ptr<T> system)
    {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* FindSystem() const
    {
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    // Scenes by number: 0 is the menu, 1.. are levels.
    void RegisterScene(int number, SceneBuilder builder);
    bool HasScene(int number) const { return scenes_.contains(number); }
    // Replaces the current scene at the end of this frame.
    void LoadScene(int number);
    // Replaces the current scene now; for start-up and tests, never from inside a callback.
    void LoadSceneNow(int number);
    int CurrentScene() const { return currentScene_; }
    bool SceneLoadPending() const { return pendingScene_.has_value(); }

    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    SceneObject& Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    // Destroyed at the end of the frame, or at the end of the first frame after `delaySeconds`.
    void Destroy(SceneObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component);
    // A root object marked so survives scene loads.
    void KeepAcrossScenes(SceneObject& object);

    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    SceneObject* FindObjectWithTag(std::string_view tag) const;
    SceneObject* FindObject(std::string_view name) const;
    std::size_t ObjectCount() const { return objects_.size(); }

    // Objects made between BeginBuild and EndBuild run their creation callbacks together at the end,
    // so every creation runs before any start.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    void RunFrame(float unscaledDelta);

    // Paused, the game clock stands still: no physics step, no frame callback and no routine runs,
    // except those of components that run while paused, and systems' late work gets a zero delta.
    // Input, the widgets, rendering, destruction and scene loads go on. Loading a scene ends a pause.
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component& component);
    void RefreshLiveState(Component& component);
    void FlushStarts();
    void FinishComponent(Component& component);
    void DestroyNow(SceneObject& object);
    void ProcessDestruction();
    void CompactDead();
    void UnloadScene();
    void BuildScene(int number);
    void RunPhysicsSteps(float scaledDelta, float frameTime);
    void RunFrameCallbacks();

    Random random_;
    TemplateRegistry templates_;
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::map<int, SceneBuilder> scenes_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> frameList_;
    std::vector<Component*> stepList_;
    std::vector<Component*> awaitingActivation_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startScratch_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<SceneObject>> destroyScratch_;
    std::vector<Ref<Component>> componentDestroyScratch_;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        float dueTime;
    };
    std::vector<DelayedDestroy> delayedDestroy_;

    std::optional<int> pendingScene_;
    int currentScene_ = -1;
    int buildDepth_ = 0;
    float accumulator_ = 0.0f;
    bool deadPending_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;
};

} // namespace zv
