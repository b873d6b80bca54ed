#include "content/combat/GunTemplates.h"

#include "combat/MachineGunShooter.h"
#include "combat/PistolShooter.h"
#include "content/GunModels.h"
#include "content/combat/CombatContent.h"
#include "content/combat/CombatSounds.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace zv {

namespace {

// What a gun looks like: its model, how long its kick takes, and where it sits in view.
struct GunLook {
    std::string_view name;
    GunStyle style;
    float kickSeconds = 0.12f;
    Vec3 viewOffset;
};

const std::array<GunLook, 4>& Looks()
{
    using Kind = GunStyle::Kind;
    static const std::array<GunLook, 4> looks = {{
        {"Warden",
         {Kind::Pistol, {0.13f, 0.13f, 0.15f, 1.0f}, {0.42f, 0.4f, 0.36f, 1.0f}, {0.5f, 0.1f, 0.06f, 1.0f}, 1.0f},
         0.12f, {0.2f, -0.2f, 0.42f}},
        {"Hound",
         {Kind::Pistol, {0.3f, 0.27f, 0.22f, 1.0f}, {0.16f, 0.15f, 0.14f, 1.0f}, {0.75f, 0.58f, 0.2f, 1.0f}, 1.15f},
         0.12f, {0.2f, -0.2f, 0.4f}},
        {"Saw",
         {Kind::MachineGun, {0.18f, 0.2f, 0.16f, 1.0f}, {0.35f, 0.32f, 0.25f, 1.0f}, {0.6f, 0.45f, 0.15f, 1.0f}, 0.9f},
         0.09f, {0.18f, -0.2f, 0.3f}},
        {"Lance",
         {Kind::MachineGun, {0.1f, 0.1f, 0.12f, 1.0f}, {0.5f, 0.5f, 0.52f, 1.0f}, {0.15f, 0.35f, 0.55f, 1.0f}, 1.15f},
         0.08f, {0.18f, -0.21f, 0.28f}},
    }};
    return looks;
}

const GunLook* FindLook(std::string_view name)
{
    const auto& looks = Looks();
    const auto found = std::find_if(looks.begin(), looks.end(), [name](const GunLook& look) { return look.name == name; });
    return found != looks.end() ? &*found : nullptr;
}

Vec3 RestPosition(const Transform& model, std::string_view part)
{
    const Transform* t = model.FindChild(part);
    return t != nullptr ? t->LocalPosition() : Vec3::Zero();
}

// Built from the first model made, so that the clips move each part from where the model put it.
std::shared_ptr<const AnimatorController> BuildController(const GunLook& look, const GunFigures& gun, const Transform& model)
{
    const bool pistol = look.style.kind == GunStyle::Kind::Pistol;
    const std::string action = pistol ? "Slide" : "Bolt";
    const Vec3 actionRest = RestPosition(model, action);
    const Vec3 magazineRest = RestPosition(model, "Magazine");

    auto idle = std::make_shared<AnimationClip>("idle", 2.4f, true);
    idle->Track("").PositionKey(0.0f, Vec3::Zero()).PositionKey(1.2f, {0.0f, -0.004f, 0.0f}).PositionKey(2.4f, Vec3::Zero());
    idle->Track("").RotationKey(0.0f, Quat::Identity()).RotationKey(2.4f, Quat::Identity());
    idle->Track(action).PositionKey(0.0f, actionRest);
    idle->Track("Magazine").PositionKey(0.0f, magazineRest);

    const float f = look.kickSeconds;
    const float kick = pistol ? 7.0f : 3.5f;
    auto fire = std::make_shared<AnimationClip>("fire", f, false);
    fire->Track("")
        .RotationKey(0.0f, Quat::Identity())
        .RotationKey(f * 0.25f, Quat::AngleAxis(-kick, Vec3::Right()))
        .RotationKey(f, Quat::Identity())
        .PositionKey(0.0f, Vec3::Zero())
        .PositionKey(f * 0.25f, {0.0f, 0.005f, -0.03f})
        .PositionKey(f, Vec3::Zero());
    fire->Track(action)
        .PositionKey(0.0f, actionRest)
        .PositionKey(f * 0.3f, actionRest - Vec3{0.0f, 0.0f, pistol ? 0.045f : 0.03f})
        .PositionKey(f, actionRest);

    const float r = gun.reloadSeconds;
    const Quat tilt = Quat::Euler(-12.0f, -10.0f, 28.0f);
    const Vec3 dropped = magazineRest - Vec3{0.0f, 0.3f, 0.0f};
    auto reload = std::make_shared<AnimationClip>("reload", r, false);
    reload->Track("")
        .RotationKey(0.0f, Quat::Identity())
        .RotationKey(r * 0.2f, tilt)
        .RotationKey(r * 0.8f, tilt)
        .RotationKey(r, Quat::Identity())
        .PositionKey(0.0f, Vec3::Zero())
        .PositionKey(r * 0.2f, {-0.03f, -0.04f, 0.0f})
        .PositionKey(r * 0.8f, {-0.03f, -0.04f, 0.0f})
        .PositionKey(r, Vec3::Zero());
    reload->Track("Magazine")
        .PositionKey(0.0f, magazineRest)
        .PositionKey(r * 0.3f, dropped)
        .PositionKey(r * 0.5f, dropped)
        .PositionKey(r * 0.65f, magazineRest)
        .PositionKey(r, magazineRest);
    reload->Track(action)
        .PositionKey(0.0f, actionRest)
        .PositionKey(r * 0.75f, actionRest)
        .PositionKey(r * 0.82f, actionRest - Vec3{0.0f, 0.0f, 0.05f})
        .PositionKey(r * 0.9f, actionRest)
        .PositionKey(r, actionRest);
    reload->AddEvent(r, "ReloadFinished");

    auto controller = std::make_shared<AnimatorController>(gun.templateName + " controller");
    controller->AddState("Idle", idle);
    controller->AddState("Fire", fire);
    controller->AddState("Reload", reload);
    controller->AddTransition("Fire", "Idle", TransitionSpec::AtExit());
    controller->AddTransition("Reload", "Idle", TransitionSpec::AtExit().Blend(0.1f));
    return controller;
}

SceneObject& AddMuzzleFlash(Engine& e, Transform& muzzle, bool pistol)
{
    SceneObject& flash = e.CreateObject("MuzzleFlash", &muzzle);
    auto& burst = flash.AddComponent<ParticleEffect>();
    burst.capacity = 16;
    burst.duration = 0.02f;
    burst.burstCount = pistol ? 10 : 7;
    burst.lifetimeMin = 0.03f;
    burst.lifetimeMax = 0.05f;
    burst.speedMin = 0.5f;
    burst.speedMax = 2.0f;
    burst.spreadAngle = 22.0f;
    burst.gravityScale = 0.0f;
    burst.startSize = pistol ? 0.07f : 0.06f;
    burst.endSize = 0.015f;
    burst.startColour = {1.0f, 0.9f, 0.55f, 1.0f};
    burst.endColour = {1.0f, 0.45f, 0.1f, 0.0f};
    burst.stopAction = StopAction::Disable;
    auto& light = flash.AddComponent<Light>();
    light.kind = LightKind::Point;
    light.colour = {1.0f, 0.75f, 0.4f, 1.0f};
    light.intensity = 2.5f;
    light.range = 6.0f;
    flash.SetActive(false);
    return flash;
}

ParticleEffect& AddCasing(Engine& e, Transform& model, const Vec3& port)
{
    SceneObject& ejector = e.CreateObject("Casing", &model);
    ejector.transform().SetLocalPosition(port);
    ejector.transform().SetLocalRotation(Quat::LookRotation({1.0f, 0.9f, -0.3f}));
    auto& cases = ejector.AddComponent<ParticleEffect>();
    cases.capacity = 12;
    cases.duration = 0.05f;
    cases.playOnEnable = false;
    cases.burstCount = 1;
    cases.lifetimeMin = 0.5f;
    cases.lifetimeMax = 0.7f;
    cases.speedMin = 1.5f;
    cases.speedMax = 2.5f;
    cases.spreadAngle = 15.0f;
    cases.gravityScale = 1.0f;
    cases.startSize = 0.018f;
    cases.endSize = 0.018f;
    cases.startColour = {0.85f, 0.65f, 0.25f, 1.0f};
    cases.endColour = {0.75f, 0.55f, 0.2f, 0.6f};
    return cases;
}

void RegisterGun(Engine& engine, const GunLook& look, const GunFigures& gun, const Template* bullet)
{
    auto controller = std::make_shared<std::shared_ptr<const AnimatorController>>();
    engine.templates().Register(gun.templateName, [&look, gun, bullet, controller](Engine& e) -> SceneObject& {
        const bool pistol = look.style.kind == GunStyle::Kind::Pistol;
        SceneObject& root = e.CreateObject(gun.templateName);
        auto& source = root.AddComponent<SoundSource>();
        SceneObject& model = GunModels::Build(e, "Model", look.style, &root.transform());
        if (!*controller) {
            *controller = BuildController(look, gun, model.transform());
        }
        auto& animator = model.AddComponent<Animator>();
        animator.controller = *controller;

        Transform* muzzle = model.transform().FindChild("Muzzle");
        if (muzzle == nullptr) {
            Log::Error("gun template '" + gun.templateName + "': the model has no part 'Muzzle'");
            muzzle = &model.transform();
        }
        SceneObject& flash = AddMuzzleFlash(e, *muzzle, pistol);
        const Vec3 port = pistol ? Vec3{0.03f, 0.06f, 0.06f} : Vec3{0.045f, 0.045f, 0.1f};
        ParticleEffect& cases = AddCasing(e, model.transform(), port);

        GunShooter* shooter = nullptr;
        if (gun.automatic) {
            auto& m = root.AddComponent<MachineGunShooter>();
            m.gun = &animator;
            m.secondsBetweenShots = gun.secondsBetweenShots;
            shooter = &m;
        } else {
            auto& p = root.AddComponent<PistolShooter>();
            p.pistol = &animator;
            shooter = &p;
        }
        shooter->bullet = bullet;
        shooter->muzzle = muzzle;
        shooter->muzzleEffect = &flash;
        shooter->casing = &cases;
        shooter->audioSource = &source;
        shooter->fireClip = pistol ? CombatSounds::PistolShot() : CombatSounds::RifleShot();
        shooter->reloadClip = pistol ? CombatSounds::PistolReload() : CombatSounds::RifleReload();
        shooter->magazineSize = gun.magazineSize;
        shooter->firePower = gun.firePower;
        shooter->viewOffset = look.viewOffset;
        return root;
    });
}

} // namespace

std::vector<std::string> GunTemplates::LookNames()
{
    std::vector<std::string> names;
    for (const GunLook& look : Looks()) {
        names.emplace_back(look.name);
    }
    return names;
}

void GunTemplates::Register(Engine& engine, const Template* bullet, const std::vector<GunFigures>& guns)
{
    for (const GunFigures& gun : guns) {
        if (const GunLook* look = FindLook(gun.look)) {
            RegisterGun(engine, *look, gun, bullet);
        } else {
            Log::Error("gun template '" + gun.templateName + "': no gun look is called '" + gun.look + "'");
        }
    }
}

} // namespace zv
