/*
 * Drives the game frame by frame and decides when each component callback runs. Components enter
 * through Register, become live in RefreshLiveState, wait in the start queue for FlushStarts and
 * leave through FinishComponent. Destruction requests and scene loads made in callbacks are only
 * queued, and RunFrame carries them out after rendering. Finished components stay in the lists,
 * flagged, until CompactDead erases them, so loops over those lists test the flags.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace zv {

Engine::Engine(std::uint64_t seed) : random_(seed) {}

Engine::~Engine()
{
    // Components see OnDestroy even when the engine goes away, so they can unpublish themselves.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        // By index, as OnDestroy may create objects and grow the vector; those are then destroyed
        // too.
        DestroyNow(*objects_[i]);
    }
    routines_.Clear();
    // Memory goes only after every OnDestroy has run, so one object's callback can still reach
    // another.
    objects_.clear();
    // Later systems lean on earlier ones (the renderer on quality settings), so they go first.
    while (!systems_.empty()) {
        // clear() leaves the order of destruction open; popping makes it last added, first gone.
        systems_.pop_back();
    }
}

void Engine::RegisterScene(int number, SceneBuilder builder) { scenes_[number] = std::move(builder); }

// Only noted here; a second call in the same frame replaces the first.
void Engine::LoadScene(int number) { pendingScene_ = number; }

void Engine::LoadSceneNow(int number)
{
    // Reset before the swap, so that a load requested by a callback during it stays pending for
    // the next frame.
    pendingScene_.reset();
    // A new scene starts in play, whatever the old one was doing.
    paused_ = false;
    UnloadScene();
    BuildScene(number);
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent)
{
    // Each object has its own allocation, so the returned reference survives growth of the vector.
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *objects_.back();
    if (parent != nullptr) {
        object.transform().SetParent(parent, false);
    }
    return object;
}

SceneObject& Engine::Instantiate(const Template& source, const Vec3& position, const Quat& rotation, Transform* parent)
{
    // The build stays open until parent and pose are set, so creation callbacks find the object in
    // its place. Inside another build they wait for the outermost EndBuild.
    BeginBuild();
    SceneObject& root = source.build(*this);
    if (parent != nullptr) {
        root.transform().SetParent(parent, false);
    }
    root.transform().SetPositionAndRotation(position, rotation);
    EndBuild();
    return root;
}

void Engine::Register(Component& component)
{
    if (component.wantsFrame_) {
        frameList_.push_back(&component);
    }
    if (component.wantsStep_) {
        stepList_.push_back(&component);
    }
    // Outside a build, OnCreate and OnEnable may run before this call returns.
    if (buildDepth_ > 0) {
        awaitingActivation_.push_back(&component);
    } else {
        RefreshLiveState(component);
    }
}

void Engine::EndBuild()
{
    // Only the outermost call activates: with two builds open, the first takes the depth from 2 to
    // 1 and returns, the second reaches 0 and goes on.
    if (--buildDepth_ > 0) {
        return;
    }
    // Creation callbacks may copy templates, which runs this again from inside the loop; each pass
    // therefore takes its own batch.
    while (!awaitingActivation_.empty()) {
        std::vector<Component*> batch;
        batch.swap(awaitingActivation_);
        for (Component* component : batch) {
            RefreshLiveState(*component);
        }
    }
}

// Brings a component in line with its flags and its object's active state. OnCreate runs once, on
// the first activation, even for a disabled component; OnEnable and OnDisable run only when the
// live state changes; OnStart is only queued.
void Engine::RefreshLiveState(Component& c)
{
    if (c.destroyed_ || buildDepth_ > 0) {
        return;
    }
    const SceneObject& object = c.object();
    if (!c.created_ && object.activeInHierarchy_) {
        // Set before the call, because OnCreate may come back here through SetEnabled and must not
        // run twice.
        c.created_ = true;
        c.OnCreate();
    }
    const bool live = !c.destroyed_ && c.created_ && c.enabled_ && object.activeInHierarchy_;
    if (live != c.live_) {
        // Also set first: an OnEnable that disables its own component re-enters here, finds live_
        // true and so gets its OnDisable.
        c.live_ = live;
        if (live) {
            c.OnEnable();
        } else {
            c.OnDisable();
        }
    }
    // Reads live_ rather than the local, since the callback may have switched the component off
    // again.
    if (c.live_ && !c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::FlushStarts()
{
    while (!startQueue_.empty()) {
        // Components queued by an OnStart land in the emptied queue and are taken by the next
        // round of this loop.
        startScratch_.swap(startQueue_);
        for (Component* c : startScratch_) {
            c->startQueued_ = false;
            // Tested again because the component may have been switched off since it was queued.
            // With startQueued_ cleared, its next activation queues it anew.
            if (c->live_ && !c->started_ && !c->destroyed_) {
                c->started_ = true;
                c->OnStart();
            }
        }
        startScratch_.clear();
    }
}

void Engine::Destroy(SceneObject& object, float delaySeconds)
{
    if (object.dead_) {
        return;
    }
    if (delaySeconds > 0.0f) {
        // Measured on the game clock, so a pause stretches the wait. Asked at time 10 with a delay
        // of 2, the object goes in the first destruction pass at 12 or later.
        delayedDestroy_.push_back({Ref<SceneObject>(object), clock.time + delaySeconds});
        return;
    }
    if (!object.destroying_) {
        object.destroying_ = true;
        destroyQueue_.emplace_back(object);
    }
}

void Engine::Destroy(Component& component)
{
    if (!component.destroyQueued_ && !component.destroyed_) {
        component.destroyQueued_ = true;
        componentDestroyQueue_.emplace_back(component);
    }
}

void Engine::KeepAcrossScenes(SceneObject& object)
{
    // UnloadScene asks each object's root, so marking the root keeps the whole tree the object
    // belongs to.
    SceneObject& root = object.Root();
    root.persistent_ = true;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const
{
    std::vector<SceneObject*> found;
    for (const auto& object : objects_) {
        // Objects merely queued for destruction are still found; dead ones are passed over.
        if (!object->dead_ && object->activeInHierarchy_ && object->tag == tag) {
            found.push_back(object.get());
        }
    }
    return found;
}

SceneObject* Engine::FindObjectWithTag(std::string_view tag) const
{
    for (const auto& object : objects_) {
        if (!object->dead_ && object->activeInHierarchy_ && object->tag == tag) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject* Engine::FindObject(std::string_view name) const
{
    for (const auto& object : objects_) {
        if (!object->dead_ && object->activeInHierarchy_ && object->name == name) {
            return object.get();
        }
    }
    return nullptr;
}

void Engine::FinishComponent(Component& c)
{
    if (c.destroyed_) {
        return;
    }
    if (c.live_) {
        // Cleared before OnDisable, so the callback sees itself as no longer live. destroyed_
        // follows only afterwards, and a component that never had OnCreate gets no OnDestroy.
        c.live_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    if (c.created_) {
        c.OnDestroy();
    }
    routines_.StopAllOf(&c);
    deadPending_ = true;
}

void Engine::DestroyNow(SceneObject& object)
{
    if (object.dead_) {
        return;
    }
    // Set first, so that a call coming back to this object from its own callbacks returns at once.
    object.dead_ = true;
    object.destroying_ = true;
    if (Transform* parent = object.transform().Parent()) {
        // The child loop below relies on this: it ends only because each child takes itself off
        // its parent's list.
        parent->DetachChild(object.transform());
        object.transform().parent_ = nullptr;
    }
    // Children go first so that a parent's OnDestroy still finds nothing half-alive below it.
    while (!object.transform().Children().empty()) {
        Transform* child = object.transform().Children().back();
        DestroyNow(child->object());
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        FinishComponent(*object.components_[i]);
    }
    deadPending_ = true;
}

void Engine::ProcessDestruction()
{
    for (auto& delayed : delayedDestroy_) {
        if (SceneObject* object = delayed.object.Get(); object != nullptr && clock.time >= delayed.dueTime) {
            // Without a delay this goes to destroyQueue_, which the loop below empties in the same
            // pass.
            Destroy(*object);
            // The emptied ref marks the entry as done for the erase below.
            delayed.object.Reset();
        }
    }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.object; });

    // OnDestroy may destroy more; keep going until nothing is queued. The swaps keep both queues'
    // storage, so steady play allocates nothing here.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        destroyScratch_.swap(destroyQueue_);
        for (const auto& ref : destroyScratch_) {
            if (SceneObject* object = ref.Get()) {
                DestroyNow(*object);
            }
        }
        destroyScratch_.clear();
        componentDestroyScratch_.swap(componentDestroyQueue_);
        for (const auto& ref : componentDestroyScratch_) {
            if (Component* component = ref.Get()) {
                FinishComponent(*component);
            }
        }
        componentDestroyScratch_.clear();
    }
    CompactDead();
}

void Engine::CompactDead()
{
    if (!deadPending_) {
        return;
    }
    deadPending_ = false;
    const auto isDead = [](const Component* c) { return c->destroyed_; };
    // The raw pointer lists are pruned before their components are freed, since the test reads
    // destroyed_ through the pointer.
    std::erase_if(frameList_, isDead);
    std::erase_if(stepList_, isDead);
    std::erase_if(startQueue_, isDead);
    std::erase_if(awaitingActivation_, isDead);
    for (const auto& object : objects_) {
        std::erase_if(object->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->dead_; });
}

void Engine::UnloadScene()
{
    // The size is read each round, so objects created by an OnDestroy on the way are covered too.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& object = *objects_[i];
        if (!object.dead_ && !object.Root().persistent_) {
            DestroyNow(object);
        }
    }
    destroyQueue_.clear();
    delayedDestroy_.clear();
    CompactDead();
    for (const auto& system : systems_) {
        system->SceneUnloaded();
    }
}

void Engine::BuildScene(int number)
{
    const auto it = scenes_.find(number);
    // LoadSceneNow has already unloaded the old scene when this throws; HasScene tells beforehand
    // whether a number is registered.
    if (it == scenes_.end()) {
        throw std::runtime_error("no scene registered with number " + std::to_string(number));
    }
    currentScene_ = number;
    BeginBuild();
    it->second(*this);
    EndBuild();
}

void Engine::RunFrame(float unscaledDelta)
{
    clock.unscaledDeltaTime = unscaledDelta;

    mainThread_.Drain();
    for (const auto& system : systems_) {
        system->BeginFrame(unscaledDelta);
    }
    FlushStarts();

    // Read after the systems' first work, so a pause pressed on a widget holds this very frame.
    const float scaled = paused_ ? 0.0f : unscaledDelta * clock.timeScale;
    // Kept apart because the physics steps write their own time into clock.time; it is put back
    // after them.
    const float frameTime = clock.time + scaled;
    if (!paused_) {
        RunPhysicsSteps(scaled, frameTime);
    }
    // The steps leave deltaTime at the step length, so it is set again for the frame callbacks.
    clock.deltaTime = scaled;
    clock.time = frameTime;
    // Components made during the steps start here, in time for this frame's callbacks.
    FlushStarts();
    RunFrameCallbacks();
    routines_.Tick(clock.time, paused_);
    // The flag is read again, as a frame callback or routine may have paused since `scaled` was
    // worked out.
    const float lateDelta = paused_ ? 0.0f : scaled;
    for (const auto& system : systems_) {
        system->LateFrame(lateDelta);
    }
    for (const auto& system : systems_) {
        system->Render();
    }

    ProcessDestruction();
    if (pendingScene_) {
        LoadSceneNow(*pendingScene_);
    }
    ++clock.frameCount;
}

void Engine::RunPhysicsSteps(float scaledDelta, float frameTime)
{
    // Time short of a whole step carries over: 0.05 s at a step of 0.02 gives two steps and leaves
    // 0.01 for the next frame.
    accumulator_ += scaledDelta;
    int steps = 0;
    clock.inPhysicsStep = true;
    clock.deltaTime = clock.fixedStep;
    // The small tolerance lets a step run when rounding has left the sum a hair below it.
    while (accumulator_ + 1e-6f >= clock.fixedStep && steps < clock.maxStepsPerFrame) {
        accumulator_ -= clock.fixedStep;
        ++steps;
        // Inside a step the clock reads the step's own time, so rules measured in steps hold at any
        // frame rate.
        clock.fixedTime += clock.fixedStep;
        clock.time = std::min(clock.fixedTime, frameTime);
        FlushStarts();
        // By index, since a callback may add components. Those wait for the next FlushStarts, as
        // started_ is still false.
        for (std::size_t i = 0; i < stepList_.size(); ++i) {
            Component* c = stepList_[i];
            if (c->live_ && c->started_) {
                c->OnPhysicsStep();
            }
        }
        for (const auto& system : systems_) {
            system->PhysicsStep(clock.fixedStep);
        }
    }
    if (steps == clock.maxStepsPerFrame) {
        // At the cap the backlog is cut to one step. A 0.5 s frame with a cap of 8 steps of 0.02
        // runs 0.16 s and keeps 0.02 of the 0.34 left.
        accumulator_ = std::min(accumulator_, clock.fixedStep);
    }
    // A step taken on the tolerance can leave a tiny negative rest.
    accumulator_ = std::max(accumulator_, 0.0f);
    clock.inPhysicsStep = false;
}

void Engine::RunFrameCallbacks()
{
    // By index: a callback may add components. A pause taken in one holds the rest of the frame.
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (c->live_ && c->started_ && (!paused_ || c->runsWhilePaused)) {
            c->OnFrame();
        }
    }
}

} // namespace zv
