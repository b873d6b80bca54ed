/*
 * Turns one loaded level description into live engine objects, from fog, blocks and lamps to the
 * player, the HUD and the spawner. LevelScene::Build runs the helpers in order and each one reads
 * its own part of the level. Solid blocks are drawn and handed to the navigation system in the
 * same pass, and the mesh is baked once at the end. The player and the referee's components are
 * made before the HUD, because the HUD is wired to them: widgets are stored in their fields and
 * button callbacks keep their addresses. Little of the level is copied for the spawner, which is
 * given pointers into the level and the context.
 */
#include "content/LevelScene.h"

#include "content/ControlsWhilePlaying.h"
#include "content/GameContext.h"
#include "content/LevelMaterial.h"
#include "content/LiftMover.h"
#include "content/MessageBlink.h"
#include "content/Primitives.h"
#include "content/SoundBank.h"
#include "content/Soundscape.h"
#include "content/UiKit.h"
#include "content/hud/AmmoDisplay.h"
#include "content/hud/ChaseRadarFeed.h"
#include "content/hud/HintFade.h"
#include "content/hud/PausePanel.h"
#include "content/hud/ToolStateDisplay.h"
#include "level/AudioManager.h"
#include "level/Door.h"
#include "level/Fix_elevator_fall.h"
#include "level/InteractionController.h"
#include "level/PauseController.h"
#include "level/SpawnManager.h"
#include "level/ToolsController.h"
#include "level/UIManager.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/FogSettings.h"
#include "platform/render/HitMarker.h"
#include "platform/render/Light.h"
#include "platform/render/ThreatRadar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "services/RatePanel.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

// Shared by the head's starting position and the first keys of both player clips. They must agree,
// or the view would jump when a clip takes over the head.
constexpr float kEyeHeight = 1.6f;
// Level boxes longer than this are drawn as tiles, so that each tile pays only for the lamps near it
// and the torch's cone; every box, doors and lifts too, is gridded to be lit at its vertices. Of
// tiles from 4 to 8 m, 7 drew the levels in the fewest instructions without costing memory.
constexpr float kRenderTileSize = 7.0f;

Quat EulerOf(const Vec3& degrees) { return Quat::Euler(degrees.x, degrees.y, degrees.z); }

// The eight corners and twelve triangles of a box, wound so that upward faces count as walkable.
void AddBoxToNavigation(NavigationSystem& nav, const Vec3& center, const Vec3& size, const Quat& rotation, int area)
{
    // Half extents, because a block's position is its centre.
    const Vec3 h = size * 0.5f;
    std::array<Vec3, 8> corners;
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 6 is binary
    // 110, so it lies at -x, +y, +z. The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        // The corner is rotated about the box's own centre before it is moved into the world; the
        // other order would swing the box around the world's origin.
        corners[static_cast<std::size_t>(i)] = center + rotation * local;
    }
    // Each face as (a, b, c, d) counter-clockwise seen from outside.
    static constexpr std::array<std::array<int, 4>, 6> kFaces = {{
        {2, 6, 7, 3},  // top (+y)
        {0, 1, 5, 4},  // bottom
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    }};
    // Six faces of two triangles with three indices each make 36.
    std::array<int, 36> indices{};
    std::size_t n = 0;
    for (const auto& f : kFaces) {
        // Each face is cut along its a-c diagonal, and both halves keep the face's winding. The
        // top face 2, 6, 7, 3 gives triangles 2, 6, 7 and 2, 7, 3, both facing up.
        for (const int v : {f[0], f[1], f[2], f[0], f[2], f[3]}) {
            indices[n++] = v;
        }
    }
    nav.AddWalkableGeometry(corners, indices, area);
}

// Makes each block twice from the same position, size and rotation: as a drawn, solid box and as
// navigation geometry, so monsters walk on what the player sees. With a null nav only the first is
// made.
void BuildGeometry(Engine& engine, const LevelFile& level, NavigationSystem* nav)
{
    // The parent is left where it was created. The boxes are placed relative to it while
    // navigation takes the same numbers as world positions, so moving it would part the two.
    SceneObject& root = engine.CreateObject("Geometry");
    for (const LevelFile::Block& block : level.geometry) {
        const Quat rotation = EulerOf(block.rotation);
        Primitives::Look look;
        look.colour = Primitives::Colour(block.color);
        // The loader has refused any name no material has.
        const LevelMaterial material = LevelMaterial::Named(block.texture).value_or(LevelMaterial{});
        look.texture = material.texture;
        look.textureScale = material.textureScale;
        SceneObject& solid = Primitives::TiledSolidBox(engine, block.kind, look, block.position, block.size,
                                                       kRenderTileSize, &root.transform(), rotation);
        solid.tag = block.tag;
        // Blocks that are not walkable are added too, under the blocking area. Left out, they
        // would be unknown to the bake, which could then lay a path straight through a wall.
        if (nav != nullptr) {
            AddBoxToNavigation(*nav, block.position, block.size, rotation,
                               block.walkable ? 0 : NavigationSystem::kBlockingArea);
        }
    }
}

// Makes one ambient light for the whole level, then one lamp object for each entry of the level's
// list.
void BuildLights(Engine& engine, const LevelFile& level)
{
    SceneObject& ambient = engine.CreateObject("Ambient");
    Light& ambientLight = ambient.AddComponent<Light>();
    ambientLight.kind = LightKind::Ambient;
    ambientLight.colour = Primitives::Colour(level.ambientColor);

    for (const LevelFile::Light& light : level.lights) {
        SceneObject& lamp = engine.CreateObject("Lamp");
        lamp.transform().SetPositionAndRotation(light.position, EulerOf(light.rotation));
        Light& component = lamp.AddComponent<Light>();
        // Any kind other than "directional" or "spot" ends up as a point light, which also gets
        // the bulb below.
        component.kind = light.kind == "directional" ? LightKind::Directional
                         : light.kind == "spot"      ? LightKind::Spot
                                                     : LightKind::Point;
        component.colour = Primitives::Colour(light.color);
        component.intensity = light.intensity;
        component.range = light.range;
        component.spotAngle = light.spotAngle;
        if (component.kind == LightKind::Point) {
            // A lamp reads as a lamp: a small glowing bulb where the light is.
            Primitives::Look bulb;
            bulb.colour = Primitives::Colour(light.color);
            // The glow is asked for at one and a half times the lamp's colour, so a component of
            // 0.6 is passed on as 0.9.
            bulb.emissive = Primitives::Colour(light.color * 1.5f);
            Primitives::Model(engine, "Bulb", Primitives::UnitSphere(), bulb, {}, Vec3::One() * 0.25f, &lamp.transform());
        }
    }
}

// Makes the boxes that react to the player instead of stopping them. The tag serves as object name
// and as tag, which tells spawn areas, danger zones and traps apart. The colour is read only when
// visible is true, so callers with hidden volumes pass an empty one.
void BuildVolumes(Engine& engine, const std::vector<LevelFile::Volume>& volumes, const char* tag, bool visible,
                  const Rgba& colour)
{
    for (const LevelFile::Volume& volume : volumes) {
        SceneObject& object = engine.CreateObject(tag);
        object.tag = tag;
        object.transform().SetPosition(volume.position);
        auto& collider = object.AddComponent<BoxCollider>();
        collider.size = volume.size;
        collider.isTrigger = true;
        collider.charactersOnly = true;  // only the player's body reacts to these volumes
        // The mark is 0.02 thick and centred 0.01 above the volume's base, so it rests on the base
        // and its top stands clear of a floor at that height. For a volume 2 high centred at y =
        // 1, the mark's centre is at 1 - 1 + 0.01 = 0.01.
        if (visible) {
            Primitives::Look look;
            look.colour = colour;
            look.emissive = {colour.r * 0.4f, colour.g * 0.4f, colour.b * 0.4f, 1.0f};
            // A thin mark on the floor shows where the volume lies; a long one is tiled like the floor.
            Primitives::TiledBox(engine, "Mark", look, {0.0f, -volume.size.y * 0.5f + 0.01f, 0.0f},
                                 {volume.size.x, 0.02f, volume.size.z}, kRenderTileSize, &object.transform());
        }
    }
}

// A leaf hangs off a hinge whose local z axis is the world's vertical, so the hinge angle is its local
// z angle. `side` is +1 for a leaf that extends along the frame's +x from its hinge, -1 for the mirrored one.
Door& BuildLeaf(Engine& engine, Transform& frame, float hingeX, float side, float width, const LevelFile::Door& door,
                int openValue)
{
    // The hinge sits on the edge of the doorway and the leaf's centre half a width away from it,
    // so turning the hinge swings the leaf about its edge. A single door 1.2 wide has its hinge at
    // -0.6 and its leaf's centre back at 0.
    SceneObject& hinge = engine.CreateObject("Hinge", &frame);
    hinge.transform().SetLocalPosition({hingeX, 0.0f, 0.0f});
    Primitives::Look wood;
    wood.colour = {0.32f, 0.2f, 0.12f, 1.0f};
    wood.texture = SurfaceTexture::Planks;
    wood.textureScale = 1.2f;
    // In the frame's axes height runs along z, so the leaf's height is the third size and its
    // thickness, 0.12, the second. Raising it by half its height stands it on the door's position.
    SceneObject& leaf =
        Primitives::TiledSolidBox(engine, "DoorLeaf", wood, {side * width * 0.5f, 0.0f, door.height * 0.5f},
                                  {width, 0.12f, door.height}, kRenderTileSize, &hinge.transform());
    leaf.tag = "door";
    auto& component = leaf.AddComponent<Door>();
    // The record holds the leaf together with its closed and open values and the hinge they apply
    // to.
    component.UseDoors.push_back({&leaf, door.closeValue, openValue, false, &hinge});
    return component;
}

// Builds one leaf for a single door and two mirrored leaves for a double one, where each leaf's
// component ends up holding the records of both.
void BuildDoors(Engine& engine, const LevelFile& level)
{
    for (const LevelFile::Door& door : level.doors) {
        // The right-hand rotation applies first: -90 degrees about x turns local z up to the
        // world's vertical, and the yaw then turns the doorway about that vertical. Swapped, the
        // yaw would tilt the door.
        SceneObject& frame = engine.CreateObject("DoorFrame");
        // The frame's local x runs along the doorway and its local z points up.
        frame.transform().SetPositionAndRotation(door.position, Quat::AngleAxis(door.yaw, Vec3::Up()) *
                                                                    Quat::AngleAxis(-90.0f, Vec3::Right()));
        // The doorway is centred on the frame, so its edges lie at plus and minus half. A double
        // door 2 wide has hinges at -1 and 1 and leaves 1 wide that meet at 0.
        const float half = door.width * 0.5f;
        if (!door.isDouble) {
            BuildLeaf(engine, frame.transform(), -half, 1.0f, door.width, door, door.openValue);
            continue;
        }
        Door& left = BuildLeaf(engine, frame.transform(), -half, 1.0f, half, door, door.openValue);
        // The right leaf points the other way from its hinge, so its open value is negated to
        // swing it to the same side of the wall. With 90, the left hinge turns to 90 and the right
        // one to -90.
        Door& right = BuildLeaf(engine, frame.transform(), half, -1.0f, half, door, -door.openValue);
        // One action on either leaf works both.
        const Door::DoorGet leftRecord = left.UseDoors.front();
        // Both records are copied before either list changes, since growing or replacing a list
        // would invalidate a reference into it. Afterwards both lists hold the left record first
        // and the right one second.
        const Door::DoorGet rightRecord = right.UseDoors.front();
        left.UseDoors.push_back(rightRecord);
        right.UseDoors = {leftRecord, rightRecord};
    }
}

// A lift is a bodied platform with two children, the solid deck and a guard volume over it, so
// both travel with whatever moves the platform.
void BuildLifts(Engine& engine, const LevelFile& level)
{
    for (const LevelFile::Lift& lift : level.lifts) {
        SceneObject& platform = engine.CreateObject("Lift");
        platform.transform().SetPosition(lift.position);
        auto& body = platform.AddComponent<RigidBody>();
        // A kinematic body goes where it is moved, and neither gravity nor a load on the deck
        // pushes it down.
        body.isKinematic = true;
        body.useGravity = false;
        Primitives::Look steel;
        steel.colour = {0.35f, 0.36f, 0.38f, 1.0f};
        steel.texture = SurfaceTexture::Metal;
        Primitives::TiledSolidBox(engine, "Deck", steel, {}, lift.size, kRenderTileSize, &platform.transform());
        auto& mover = platform.AddComponent<LiftMover>();
        mover.travel = lift.travel;
        mover.travelSeconds = lift.travelSeconds;
        mover.pauseSeconds = lift.pauseSeconds;

        SceneObject& guard = engine.CreateObject("LiftGuard", &platform.transform());
        // The guard is 2 high and centred 1 above the deck's top, so it starts exactly at the
        // surface. For a deck 0.2 thick the centre is at 1.1 and the volume spans 0.1 to 2.1.
        guard.transform().SetLocalPosition({0.0f, lift.size.y * 0.5f + 1.0f, 0.0f});
        auto& volume = guard.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.charactersOnly = true;
        // The guard is a tenth narrower than the deck, so someone standing just beside the lift is
        // outside it. A deck 3 wide gets a guard 2.7 wide, 0.15 in from each edge.
        volume.size = {lift.size.x * 0.9f, 2.0f, lift.size.z * 0.9f};
        guard.AddComponent<Fix_elevator_fall>();
    }
}

// The controller is built on the first call and the same constant object is shared by later
// players. It declares no transitions, so nothing in it leads from Idle to Die or back.
std::shared_ptr<const AnimatorController> PlayerController()
{
    static const auto controller = [] {
        auto idle = std::make_shared<AnimationClip>("PlayerIdle", 1.0f, true);
        // The track finds its target by name: "Head" must stay the name of the child that
        // BuildPlayer makes under the animated body.
        idle->Track("Head").PositionKey(0.0f, {0.0f, kEyeHeight, 0.0f});
        // The head sinks from eye height to 0.35 while it tips over. The last keys sit at 1.2, the
        // clip's own length, so the fall fills the clip; change them together.
        auto die = std::make_shared<AnimationClip>("PlayerDie", 1.2f, false);
        die->Track("Head")
            .PositionKey(0.0f, {0.0f, kEyeHeight, 0.0f})
            .PositionKey(1.2f, {0.0f, 0.35f, 0.0f})
            .RotationKey(0.0f, Quat::Identity())
            .RotationKey(1.2f, Quat::Euler(-20.0f, 0.0f, 70.0f));
        auto c = std::make_shared<AnimatorController>("player");
        c->AddState("Idle", idle);
        c->AddState("Die", die);
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

// Drives the kill message. The Message state raises one event at its start and one at its end,
// then falls back to Hidden on its own, ready to be entered again. Like the player's controller it
// is built once and shared.
std::shared_ptr<const AnimatorController> MessageController()
{
    static const auto controller = [] {
        auto hidden = std::make_shared<AnimationClip>("MessageHidden", 1.0f, true);
        auto shown = std::make_shared<AnimationClip>("MessageShown", 1.6f, false);
        shown->AddEvent(0.0f, "ShowMessage");
        // This time equals the clip's length, so that the message is hidden as the state is left.
        // A longer or shorter clip needs the event moved with it.
        shown->AddEvent(1.6f, "HideMessage");
        auto c = std::make_shared<AnimatorController>("headshot");
        c->AddState("Hidden", hidden);
        c->AddState("Message", shown);
        c->AddTransition("Message", "Hidden", TransitionSpec::AtExit());
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

// Carries what BuildPlayer made to the HUD builders. The pointers own nothing, and the struct
// itself lives only as long as LevelScene::Build runs.
struct PlayerParts {
    SceneObject* body = nullptr;
    Transform* head = nullptr;
    SceneObject* torch = nullptr;
    InteractionController* interaction = nullptr;
    FirstPersonController* controller = nullptr;
    ToolsController* tools = nullptr;
};

// The body carries movement, use and animation and turns with the starting yaw. The camera, torch
// and collect points hang under the head, so they follow the player's gaze.
PlayerParts BuildPlayer(Engine& engine, const LevelFile& level)
{
    PlayerParts parts;
    SceneObject& body = engine.CreateObject("Player");
    body.tag = "Player";
    body.transform().SetPositionAndRotation(level.playerStart, Quat::AngleAxis(level.playerYaw, Vec3::Up()));
    auto& motor = body.AddComponent<CharacterMotor>();
    // Lifting the centre by half the height puts the motor's foot at the body's origin, so the
    // level's player start is a point on the floor, not at the waist.
    motor.center = {0.0f, motor.height * 0.5f, 0.0f};

    SceneObject& head = engine.CreateObject("Head", &body.transform());
    head.transform().SetLocalPosition({0.0f, kEyeHeight, 0.0f});
    head.tag = "MainCamera";
    auto& camera = head.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    // Open sky and far halls fade into the fog rather than into black.
    camera.background = Primitives::Colour(level.fogColor);

    SceneObject& torch = engine.CreateObject("Torch", &head.transform());
    torch.transform().SetLocalPosition({0.25f, -0.2f, 0.1f});
    Light& beam = torch.AddComponent<Light>();
    beam.kind = LightKind::Spot;
    beam.colour = {1.0f, 0.93f, 0.78f, 1.0f};
    beam.intensity = 2.2f;
    beam.range = 28.0f;
    beam.spotAngle = 48.0f;
    // The beam starts dark whatever the level says; the level's wish is passed on below as
    // torchOnAtStart, for the tools controller to act on.
    torch.SetActive(false);

    // Two fixed spots in front of the view and to its left, handed to the interaction controller.
    SceneObject& collect1 = engine.CreateObject("CollectPos1", &head.transform());
    collect1.transform().SetLocalPosition({-0.35f, 0.05f, 0.9f});
    SceneObject& collect2 = engine.CreateObject("CollectPos2", &head.transform());
    collect2.transform().SetLocalPosition({-0.9f, 0.55f, 1.1f});

    auto& interaction = body.AddComponent<InteractionController>();
    interaction.collectPos1 = &collect1.transform();
    interaction.collectPos2 = &collect2.transform();
    auto& controller = body.AddComponent<FirstPersonController>();
    controller.head = &head.transform();
    // The reference captured here names the component on the body, not a variable that ends with
    // this function, so the callback stays valid as long as that component does.
    controller.onUse = [&interaction] { interaction.UseAtCrosshair(); };
    body.AddComponent<Animator>().controller = PlayerController();

    // The cues and the tools sit on separate children, each with a sound source of its own, so a
    // torch click and a cry of pain do not have to share one.
    SceneObject& cues = engine.CreateObject("PlayerCues", &body.transform());
    cues.AddComponent<SoundSource>();
    auto& audio = cues.AddComponent<AudioManager>();
    audio.collect = SoundBank::Collect();
    audio.equipe = SoundBank::Equip();
    audio.playerHurt = SoundBank::Hurt();

    SceneObject& tools = engine.CreateObject("Tools", &body.transform());
    tools.AddComponent<SoundSource>();
    auto& toolsController = tools.AddComponent<ToolsController>();
    toolsController.torch = &torch;
    toolsController.torchSound = SoundBank::Click();
    toolsController.torchOnAtStart = level.torchOn;

    parts.body = &body;
    parts.head = &head.transform();
    parts.torch = &torch;
    parts.interaction = &interaction;
    parts.controller = &controller;
    parts.tools = &toolsController;
    return parts;
}

// Makes a hidden full-screen cover with a framed title and returns the cover, so the caller's
// additions show and hide with it. Additions should fit the 620 by 420 frame, which reaches 310 to
// each side and 210 up and down from the centre.
SceneObject& BuildEndPanel(Engine& engine, Transform& hud, const char* name, const char* title, const Rgba& colour)
{
    Image& cover = UiKit::Cover(engine, name, hud, UiKit::Palette::Dim);
    UiKit::Panel(engine, "Frame", cover.object().transform(), {0.5f, 0.5f}, {}, {620.0f, 420.0f});
    UiKit::Label(engine, "Title", cover.object().transform(), {0.5f, 0.5f}, {0.0f, 140.0f}, {600.0f, 80.0f}, title, 64.0f,
                 TextAlignment::MiddleCenter, colour);
    cover.object().SetActive(false);
    return cover.object();
}

// Anchors are fractions of the parent with y = 1 at the top, so offsets from the top row run
// negative downwards, and offsets from the right edge negative to the left.
constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottomRight{1.0f, 0.0f};

// The rounds count sits right above the fire control, which is placed in shorter sides of the screen
// from the bottom-right corner; 720 reference units are one shorter side.
constexpr float kAboveFireX = -144.0f;
// In shares of the 720-unit shorter side, the count sits 144 / 720 = 0.2 in from the right and 345
// / 720, about 0.48, up. If the fire control moves, both numbers must follow.
constexpr float kAboveFireY = 345.0f;

// Builds the rounds count and, 50 units above it, a reloading group with a progress bar that
// starts hidden.
void BuildAmmo(Engine& engine, Transform& hud)
{
    Text& rounds = UiKit::Label(engine, "AmmoCount", hud, kBottomRight, {kAboveFireX, kAboveFireY}, {220.0f, 44.0f}, "",
                                34.0f, TextAlignment::MiddleCenter, UiKit::Palette::Gold);
    SceneObject& reloading = UiKit::Node(engine, "Reloading", hud, kBottomRight, {kAboveFireX, kAboveFireY + 50.0f},
                                         {200.0f, 44.0f});
    UiKit::Label(engine, "Caption", reloading.transform(), {0.5f, 1.0f}, {0.0f, -12.0f}, {200.0f, 24.0f}, "RELOADING",
                 20.0f, TextAlignment::MiddleCenter, UiKit::Palette::Text);
    Slider& bar = UiKit::Bar(engine, "Progress", reloading.transform(), {0.5f, 0.0f}, {0.0f, 8.0f}, {180.0f, 10.0f},
                             UiKit::Palette::Gold, 1.0f);
    reloading.SetActive(false);

    // The display is put on the count, which stays active, and not on the reloading group, which
    // is switched off just above.
    auto& display = rounds.object().AddComponent<AmmoDisplay>();
    display.rounds = &rounds;
    display.reloading = &reloading;
    display.reloadFill = bar.fill.Get();
}

// A level without a hint gets no label at all, so there is nothing left on the HUD to fade.
void BuildHint(Engine& engine, Transform& hud, const std::string& hint)
{
    if (hint.empty()) {
        return;
    }
    // Under the top row and clear of the controls at both sides, in either orientation.
    Text& label = UiKit::Label(engine, "Hint", hud, kTop, {0.0f, -190.0f}, {600.0f, 64.0f}, hint, 24.0f,
                               TextAlignment::MiddleCenter, UiKit::Palette::Text);
    // In portrait the zoom button reaches down to -195 - 30 = -225. The hint's top edge, at -300 +
    // 45 = -255, stays below it.
    UiKit::Portrait(label.object(), kTop, {0.0f, -300.0f}, {660.0f, 90.0f});
    label.object().AddComponent<HintFade>().hint = &label;
}

// Gives the torch and zoom their on-screen controls and points the player's keys at the same
// actions, so touch and keyboard cannot drift apart.
void BuildTools(Engine& engine, Transform& hud, PlayerParts& player)
{
    Toggle& torchToggle = UiKit::LabelledToggle(engine, "TorchToggle", hud, kTopRight, {-190.0f, -45.0f},
                                                {170.0f, 60.0f}, "TORCH");
    UiKit::Portrait(torchToggle.object(), kTopRight, {-110.0f, -120.0f}, {170.0f, 60.0f});
    player.tools->torchToggle = &torchToggle.object();
    // The callbacks below copy this pointer. Capturing player by reference instead would leave
    // them with a dangling one, since it is a local of LevelScene::Build.
    ToolsController* tools = player.tools;
    torchToggle.onValueChanged.AddListener([tools, &torchToggle](bool) { tools->ControlTorch(torchToggle); });
    Button& zoom = UiKit::TextButton(engine, "ZoomButton", hud, kTopRight, {-190.0f, -120.0f}, {170.0f, 60.0f}, "ZOOM",
                                     UiKit::Palette::Panel, 26.0f);
    UiKit::Portrait(zoom.object(), kTopRight, {-110.0f, -195.0f}, {170.0f, 60.0f});
    Image& lamp = UiKit::Panel(engine, "Lamp", zoom.transform(), {0.0f, 0.5f}, {21.0f, 0.0f}, {18.0f, 18.0f},
                               UiKit::Palette::ButtonLight);
    // The lamp lies on top of the zoom button; without this it would take the taps that land on
    // it.
    lamp.raycastTarget = false;
    zoom.onClick.AddListener([tools] { tools->ZoomControl(); });
    player.controller->onZoom = [tools] { tools->ZoomControl(); };
    // The key flips the toggle and does not work the torch directly, so that the key and the
    // on-screen control share one on/off state.
    player.controller->onTorch = [&torchToggle] { torchToggle.SetIsOn(!torchToggle.IsOn()); };

    auto& state = zoom.object().AddComponent<ToolStateDisplay>();
    state.tools = tools;
    state.torchBack = torchToggle.object().GetComponent<Image>();
    state.zoomBack = zoom.object().GetComponent<Image>();
    state.zoomLamp = &lamp;
    // The off colours repeat those the zoom button and its lamp were built with above, so the
    // control looks the same before and after the first update.
    state.offColour = UiKit::Palette::Panel;
    state.onColour = UiKit::Palette::Button;
    state.lampOff = UiKit::Palette::ButtonLight;
    state.lampOn = UiKit::Palette::Gold;
}

// Adds the pause button and the panel it opens, and stores the panel in the pause controller,
// which has to exist before the HUD is built.
void BuildPauseControl(Engine& engine, Transform& hud, PauseController& pause, const std::string& hint)
{
    PauseController* controller = &pause;
    UiKit::TextButton(engine, "PauseButton", hud, kTopRight, {-50.0f, -45.0f}, {70.0f, 60.0f}, "II",
                      UiKit::Palette::Panel, 30.0f)
        .onClick.AddListener([controller] { controller->Pause(); });
    pause.pausePanel = &PausePanel::Build(engine, hud, pause, hint);
}

void BuildHud(Engine& engine, const LevelFile& level, UIManager& outcome, PauseController& pause, PlayerParts& player,
              const std::string& storePagePrefix)
{
    SceneObject& canvas = UiKit::Canvas(engine, "Hud");
    Transform& hud = canvas.transform();

    // The total is the number of enemies in the level's configuration, so a level with five starts
    // at "0/5".
    Text& kills = UiKit::Label(engine, "KillCount", hud, kTop, {0.0f, -40.0f}, {160.0f, 50.0f},
                               "0/" + std::to_string(level.config.enemies.size()), 40.0f);
    outcome.killCount = &kills;
    UiKit::Label(engine, "KillCaption", hud, kTop, {0.0f, -80.0f}, {160.0f, 30.0f}, "KILLS", 20.0f,
                 TextAlignment::MiddleCenter, UiKit::Palette::Gold);

    Text& message = UiKit::Label(engine, "KillMessage", hud, {0.5f, 0.5f}, {0.0f, 150.0f}, {600.0f, 90.0f}, "", 64.0f,
                                 TextAlignment::MiddleCenter, UiKit::Palette::Blood);
    // The blink component and the animator share the message's object, the one whose controller
    // raises the show and hide events. The text is empty until then.
    message.object().AddComponent<MessageBlink>();
    message.object().AddComponent<Animator>().controller = MessageController();
    outcome.killMessage = &message;

    Slider& health = UiKit::Bar(engine, "HealthBar", hud, kTopLeft, {190.0f, -40.0f}, {320.0f, 26.0f},
                                UiKit::Palette::Blood, 100.0f);
    // The bar is narrower in portrait but keeps its left edge: 190 - 160 and 150 - 120 both give
    // 30. The caption below uses the same numbers to stay aligned.
    UiKit::Portrait(health.object(), kTopLeft, {150.0f, -40.0f}, {240.0f, 26.0f});
    player.interaction->healthbar = &health;
    Text& healthCaption = UiKit::Label(engine, "HealthCaption", hud, kTopLeft, {190.0f, -70.0f}, {320.0f, 26.0f},
                                       "HEALTH", 18.0f, TextAlignment::MiddleLeft, UiKit::Palette::Text);
    UiKit::Portrait(healthCaption.object(), kTopLeft, {150.0f, -70.0f}, {240.0f, 26.0f});

    BuildHint(engine, hud, level.hint);
    BuildAmmo(engine, hud);

    SceneObject& crosshair = UiKit::Node(engine, "Crosshair", hud, {0.5f, 0.5f}, {}, {64.0f, 64.0f});
    crosshair.AddComponent<Crosshair>();
    crosshair.AddComponent<HitMarker>();
    // The head, not the body, is the viewer, so directions are taken from where the player is
    // looking.
    crosshair.AddComponent<DamageDirection>().viewer = player.head;

    // Under the kill count and clear of the top row's controls, in either orientation.
    SceneObject& radar = UiKit::Node(engine, "ThreatRadar", hud, kTop, {0.0f, -118.0f}, {300.0f, 24.0f});
    auto& strip = radar.AddComponent<ThreatRadar>();
    strip.viewer = player.head;
    radar.AddComponent<ChaseRadarFeed>().radar = &strip;

    BuildTools(engine, hud, player);

    SceneObject& win = BuildEndPanel(engine, hud, "WinPanel", "LEVEL CLEARED", UiKit::Palette::Gold);
    outcome.winPanel = &win;
    // This text and the duration below are starting values; the outcome component gets pointers to
    // both labels so that it can replace them.
    outcome.rewardText = &UiKit::Label(engine, "RewardText", win.transform(), {0.5f, 0.5f}, {0.0f, 50.0f},
                                       {560.0f, 50.0f}, "Earned 500", 40.0f, TextAlignment::MiddleCenter,
                                       UiKit::Palette::Gold);
    outcome.operationDurationText = &UiKit::Label(engine, "DurationText", win.transform(), {0.5f, 0.5f},
                                                  {0.0f, -5.0f}, {560.0f, 44.0f}, "Time: 00:00", 32.0f);
    UIManager* ui = &outcome;
    UiKit::TextButton(engine, "RewardButton", win.transform(), {0.5f, 0.5f}, {0.0f, -75.0f}, {420.0f, 64.0f},
                      "WATCH AD: x3 COINS", UiKit::Palette::ButtonLight, 26.0f)
        .onClick.AddListener([ui] { ui->CollectReward(); });
    // The scene numbers are copied so that the button callbacks carry their own values and do not
    // reach back into the level.
    const int next = level.nextScene;
    const int retry = level.retryScene;
    UiKit::TextButton(engine, "HomeButton", win.transform(), {0.5f, 0.5f}, {-150.0f, -160.0f}, {260.0f, 70.0f}, "HOME")
        .onClick.AddListener([ui] { ui->GotoHome(); });
    UiKit::TextButton(engine, "NextButton", win.transform(), {0.5f, 0.5f}, {150.0f, -160.0f}, {260.0f, 70.0f}, "NEXT")
        .onClick.AddListener([ui, next] { ui->NextLevel(next); });

    // With no reward rows to leave room for, the losing panel's buttons sit at -120 where the
    // winning panel's sit at -160.
    SceneObject& lose = BuildEndPanel(engine, hud, "LosePanel", "YOU DIED", UiKit::Palette::Blood);
    outcome.losePanel = &lose;
    UiKit::TextButton(engine, "HomeButton", lose.transform(), {0.5f, 0.5f}, {-150.0f, -120.0f}, {260.0f, 70.0f}, "HOME")
        .onClick.AddListener([ui] { ui->GotoHome(); });
    UiKit::TextButton(engine, "RetryButton", lose.transform(), {0.5f, 0.5f}, {150.0f, -120.0f}, {260.0f, 70.0f}, "RETRY")
        .onClick.AddListener([ui, retry] { ui->Retry(retry); });

    BuildPauseControl(engine, hud, pause, level.hint);
    // The canvas component is dereferenced without a test, so this relies on UiKit::Canvas having
    // put one on the object it returned.
    RatePanel(engine, *canvas.GetComponent<UiCanvas>(), true, storePagePrefix);
}

// Sets up the systems that belong to the engine and not to the level. Either may be absent, in
// which case its settings are skipped.
void ApplyEnvironment(Engine& engine, const LevelFile& level)
{
    if (FogSettings* fog = engine.FindSystem<FogSettings>()) {
        fog->enabled = true;
        // Linear fog is absent up to start and complete from end on. With 10 and 50, something 30
        // away is half hidden. The camera's background has the same colour, so distant shapes
        // merge into it.
        fog->mode = FogMode::Linear;
        fog->colour = Primitives::Colour(level.fogColor);
        fog->start = level.fogStart;
        fog->end = level.fogEnd;
    }
    if (TouchControls* controls = engine.FindSystem<TouchControls>()) {
        controls->enabled = true;
        // The HUD carries its own torch toggle and zoom control; the keys and mouse buttons still work.
        controls->GetButton(ControlButton::Zoom).visible = false;
        controls->GetButton(ControlButton::Torch).visible = false;
    }
}

} // namespace

// The order matters in three places: geometry before the bake, the player before the HUD, and the
// referee's components before the HUD that fills in their fields.
void LevelScene::Build(Engine& engine, const LevelFile& level, const GameContext& context)
{
    NavigationSystem* nav = engine.FindSystem<NavigationSystem>();
    ApplyEnvironment(engine, level);
    BuildGeometry(engine, level, nav);
    BuildLights(engine, level);
    BuildVolumes(engine, level.spawnAreas, "EnemySpawnArea", false, {});
    // Danger zones are felt, not seen: the monsters inside them notice the player.
    BuildVolumes(engine, level.dangerZones, "DangerZone", false, {});
    BuildVolumes(engine, level.traps, "Trap", true, {0.3f, 0.28f, 0.1f, 1.0f});
    BuildDoors(engine, level);
    BuildLifts(engine, level);
    // Each entry's template pointer is used without a test, so it must have been resolved when the
    // level was loaded.
    for (const LevelFile::Placed& placed : level.objects) {
        engine.Instantiate(*placed.source, placed.position, EulerOf(placed.rotation));
    }

    PlayerParts player = BuildPlayer(engine, level);
    Soundscape::Build(engine, level.scene);
    // The outcome, the control switch and the pause controller live on one object that stands
    // apart from the HUD, so hiding a panel does not disable them.
    SceneObject& referee = engine.CreateObject("Referee");
    auto& outcome = referee.AddComponent<UIManager>();
    referee.AddComponent<ControlsWhilePlaying>();
    auto& pause = referee.AddComponent<PauseController>();
    BuildHud(engine, level, outcome, pause, player, context.storePagePrefix);
    // The impact pool is optional: if no such template is registered, the level is built without
    // it and no error is raised.
    if (const Template* pool = engine.templates().Find("Combat.ImpactPool")) {
        engine.Instantiate(*pool, Vec3::Zero(), Quat::Identity());
    }

    SceneObject& setup = engine.CreateObject("SpawnManager");
    setup.transform().SetPosition(level.spawnManagerPosition);
    auto& spawner = setup.AddComponent<SpawnManager>();
    // The spawner gets addresses, not copies, both here and for the level's configuration. The
    // context and the level must stay alive and in place for as long as it uses them.
    spawner.gunList = &context.catalogue;
    spawner.levelConfig = &level.config;

    // The bake comes last so that it sees every block at once; the doors and lifts made above add
    // nothing to it. A failure is only logged and the level still runs, but without a baked mesh
    // for monsters to walk on.
    if (nav != nullptr && !nav->Bake()) {
        Log::Error(level.path + ": the navigation mesh could not be baked from field 'geometry'; "
                                "expected walkable floors (walkable: true) wide enough for a monster");
    }
}

} // namespace zv
