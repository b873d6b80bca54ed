/*
 * Builds the scene in which one model is looked at. Open checks the requested name, registers a
 * builder for the scene and loads it; Build then instantiates the model under a turntable,
 * measures it, and sizes the stage, lights and camera from that measurement. A ClipStepper
 * receives pointers to the model, framing, animator, turntable and caption, together with the
 * starting clip. An unknown model stops Open before anything is registered, while an unknown clip
 * is reported but still leaves the scene open on the first clip.
 */
#include "content/viewer/ViewerScene.h"

#include "content/Primitives.h"
#include "content/UiKit.h"
#include "content/viewer/ClipStepper.h"
#include "content/viewer/ModelHold.h"
#include "content/viewer/PoseSweep.h"
#include "content/viewer/Turntable.h"
#include "content/viewer/ViewerCatalogue.h"
#include "content/viewer/ViewerClips.h"
#include "content/viewer/ViewerFraming.h"
#include "platform/anim/Animator.h"
#include "platform/core/Bounds.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace zv {

namespace {

// A three-quarter view of the model's front (models face +z, the camera looks along +z).
constexpr float kFirstAngle = 215.0f;

// The callers pass a zero position for ambient and directional lights and an identity rotation for
// point lights, as those values carry nothing for their kind.
void AddLight(Engine& engine, const char* name, LightKind kind, const Vec3& at, const Quat& facing, Rgba colour,
              float intensity, float range)
{
    SceneObject& object = engine.CreateObject(name);
    object.transform().SetPositionAndRotation(at, facing);
    Light& light = object.AddComponent<Light>();
    light.kind = kind;
    light.colour = colour;
    light.intensity = intensity;
    light.range = range;
}

// Floor and backdrop grow with the model, so a key and a brute stand on the same kind of stage.
void BuildStage(Engine& engine, float size)
{
    const Primitives::Look floor{{0.2f, 0.2f, 0.22f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    // The floor's centre lies half a thickness down, so its top is at y = 0, where the model
    // stands. At size 2 the slab is 0.1 thick and centred at -0.05.
    const float thickness = 0.05f * size;
    Primitives::Model(engine, "Floor", Primitives::UnitBox(), floor, {0.0f, -thickness * 0.5f, 0.0f},
                      {30.0f * size, thickness, 30.0f * size});
    const Primitives::Look backdrop{{0.11f, 0.12f, 0.15f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    Primitives::Model(engine, "Backdrop", Primitives::UnitBox(), backdrop, {0.0f, 5.0f * size, 4.0f * size},
                      {60.0f * size, 20.0f * size, thickness});

    AddLight(engine, "Ambient", LightKind::Ambient, Vec3::Zero(), Quat::Identity(), {0.6f, 0.64f, 0.75f, 1.0f}, 0.45f,
             0.0f);
    AddLight(engine, "KeyLight", LightKind::Directional, Vec3::Zero(), Quat::LookRotation({0.5f, -0.65f, 0.55f}),
             {1.0f, 0.93f, 0.82f, 1.0f}, 1.1f, 0.0f);
    // Position and range of the two point lights scale with the model, so they reach it from the
    // same relative places whatever its size; the intensities stay fixed.
    AddLight(engine, "FillLight", LightKind::Point, Vec3{-1.4f, 0.6f, -1.2f} * size, Quat::Identity(),
             {0.55f, 0.62f, 0.9f, 1.0f}, 0.8f, 4.0f * size);
    AddLight(engine, "RimLight", LightKind::Point, Vec3{0.6f, 1.2f, 1.1f} * size, Quat::Identity(),
             {1.0f, 0.75f, 0.55f, 1.0f}, 1.4f, 3.0f * size);
}

ViewerFraming& BuildCamera(Engine& engine, const Vec3& focus, float halfHeight, float radius)
{
    SceneObject& object = engine.CreateObject("MainCamera");
    object.tag = std::string(Camera::kMainTag);
    Camera& camera = object.AddComponent<Camera>();
    camera.fieldOfView = 40.0f;
    // The clip planes follow the model's radius within limits: 0.5 gives 0.025 and 100, while a
    // radius of 0.1 falls back to 0.01 and 50.
    camera.nearPlane = std::max(0.01f, radius * 0.05f);
    camera.farPlane = std::max(50.0f, radius * 200.0f);
    camera.background = {0.11f, 0.12f, 0.15f, 1.0f};
    auto& framing = object.AddComponent<ViewerFraming>();
    framing.focus = focus;
    framing.halfHeight = halfHeight;
    framing.radius = radius;
    return framing;
}

Text& BuildCaption(Engine& engine)
{
    SceneObject& canvas = UiKit::Canvas(engine, "ViewerCanvas");
    return UiKit::Label(engine, "Caption", canvas.transform(), {0.5f, 0.0f}, {0.0f, 30.0f}, {1240.0f, 40.0f}, "", 22.0f,
                        TextAlignment::MiddleCenter);
}

// The model's animator playing its clips one at a time, or null when it has none.
Animator* StandaloneAnimator(const SceneObject& model)
{
    Animator* animator = model.GetComponentInChildren<Animator>(true);
    if (animator == nullptr || !animator->controller || animator->controller->States().empty()) {
        return nullptr;
    }
    // Replaces the controller on this animator, so from here on ChooseClip and the stepper see the
    // copy without transitions. States keep their order, and the check above ensures that index 0
    // exists.
    animator->controller = ViewerClips::Standalone(*animator->controller);
    return animator;
}

// Returns a state index and writes to `error` only when a clip was asked for and can't be had.
// Failure also gives 0, so the viewer has a clip to start with.
int ChooseClip(const Animator* animator, const ViewerRequest& request, std::string& error)
{
    // No clip asked for is no error, even for a model without an animator.
    if (request.clip.empty()) {
        return 0;
    }
    if (animator == nullptr) {
        error = "--clip " + request.clip + ": '" + request.templateName + "' has no animation clips";
        return 0;
    }
    const int clip = ViewerClips::Find(*animator->controller, request.clip);
    if (clip < 0) {
        error = "--clip " + request.clip + ": '" + request.templateName + "' has no such clip; its clips are " +
                ViewerClips::Names(*animator->controller);
        return 0;
    }
    return clip;
}

void Build(Engine& engine, const Template& model, const ViewerRequest& request, std::string& error)
{
    if (FogSettings* fog = engine.FindSystem<FogSettings>()) {
        fog->enabled = false;
    }
    if (TouchControls* controls = engine.FindSystem<TouchControls>()) {
        controls->enabled = false;  // nothing to walk or shoot with
    }
    SceneObject& holder = engine.CreateObject("Turntable");
    SceneObject& root = engine.Instantiate(model, Vec3::Zero(), Quat::Identity(), &holder.transform());
    ModelHold::Apply(root);

    // Stood on the floor with its middle over the turning axis.
    const Bounds bounds = PoseSweep::Drawn(root);
    const Vec3 centre = bounds.Center();
    const Vec3 extent = bounds.Size();
    // Measured while the holder is still unturned at the origin, so the offset can be applied
    // directly to the local position. A box with min.y = -0.3 and centre.x = 0.2 moves the model
    // up 0.3 and back 0.2 along x.
    root.transform().SetLocalPosition(root.transform().LocalPosition() - Vec3{centre.x, bounds.min.y, centre.z});
    // Half the diagonal of the footprint, which is what a centred box sweeps when turned: extents
    // 0.6 and 0.8 give 0.5. The minimum keeps a model without width from giving a zero radius.
    const float radius = std::max(0.5f * std::hypot(extent.x, extent.z), 0.01f);
    const float halfHeight = std::max(0.5f * extent.y, 0.01f);
    const float size = std::max({extent.x, extent.y, extent.z, 0.05f});

    BuildStage(engine, size);
    ViewerFraming& framing = BuildCamera(engine, {0.0f, halfHeight, 0.0f}, halfHeight, radius);

    auto& turntable = holder.AddComponent<Turntable>();
    // At 0 the camera would see the model's back and at 180 its front; 215 turns it 35 degrees
    // further.
    turntable.angle = kFirstAngle;
    auto& stepper = engine.CreateObject("Viewer").AddComponent<ClipStepper>();
    stepper.model = &root;
    stepper.framing = &framing;
    stepper.animator = StandaloneAnimator(root);
    stepper.turntable = &turntable;
    stepper.caption = &BuildCaption(engine);
    stepper.modelName = request.templateName;
    stepper.poseAt = request.poseAt;
    // Must follow the assignment of stepper.animator, because the clip is looked up in the
    // controller that StandaloneAnimator has just put in place.
    stepper.clip = ChooseClip(stepper.animator, request, error);
}

} // namespace

std::string ViewerScene::Open(Engine& engine, const ViewerRequest& request)
{
    const Template* model = engine.templates().Find(request.templateName);
    // Existing is not enough: effects and widgets are templates too, and KindOf returns empty for
    // them.
    if (model == nullptr || ViewerCatalogue::KindOf(request.templateName).empty()) {
        return "--view " + request.templateName + ": no model is called that; the models are:\n" +
               ViewerCatalogue::Listing(engine.templates());
    }
    // The registered builder outlives this call, so it shares ownership of the error text and
    // holds its own copy of the request; a reference to either local would dangle on a later load.
    auto error = std::make_shared<std::string>();
    engine.RegisterScene(kScene, [model, request, error](Engine& e) { Build(e, *model, request, *error); });
    engine.LoadSceneNow(kScene);
    // Readable here because the scene has been built by the time LoadSceneNow returns.
    return *error;
}

} // namespace zv
