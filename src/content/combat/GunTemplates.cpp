/*
 * Turns each entry of gun figures into a template that builds a working gun. Register finds the
 * entry's look and passes both to RegisterGun, which stores a builder with the engine. The builder
 * makes a root with the sound source and shooter, an animated Model below it, and the drawn,
 * swaying gun below that, then wires them together. Guns of one template share an animator
 * controller, made when the first of them is built. The looks and the bullet template are held by
 * reference and pointer, so they must outlive the registered templates.
 */
#include "content/combat/GunTemplates.h"

#include "combat/MachineGunShooter.h"
#include "combat/PistolShooter.h"
#include "content/GunModels.h"
#include "content/combat/CombatContent.h"
#include "content/combat/CombatSounds.h"
#include "content/guns/GunLooks.h"
#include "content/guns/GunSway.h"
#include "content/guns/MuzzleFlash.h"
#include "content/guns/ShellEjector.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <memory>
#include <string>

namespace zv {

namespace {

// A part the model lacks counts as resting at zero, so a controller can still be built for it.
Vec3 RestPosition(const Transform& model, std::string_view part)
{
    const Transform* t = model.FindDescendant(part);
    return t != nullptr ? t->LocalPosition() : Vec3::Zero();
}

// Built from the first model made, so that the clips move each part from where the model put it.
std::shared_ptr<const AnimatorController> BuildController(const GunLook& look, const GunFigures& gun, const Transform& model)
{
    const bool pistol = look.style.kind == GunStyle::Kind::Pistol;
    // The name is used both to find the part's rest position and as the clips' track, so it must
    // match the name the model gives the part.
    const std::string action = pistol ? "Slide" : "Bolt";
    const Vec3 actionRest = RestPosition(model, action);
    const Vec3 magazineRest = RestPosition(model, "Magazine");

    auto idle = std::make_shared<AnimationClip>("idle", 2.4f, true);
    idle->Track("").PositionKey(0.0f, Vec3::Zero()).PositionKey(1.2f, {0.0f, -0.004f, 0.0f}).PositionKey(2.4f, Vec3::Zero());
    idle->Track("").RotationKey(0.0f, Quat::Identity()).RotationKey(2.4f, Quat::Identity());
    // Neither part moves in this clip; the keys hold them at rest while the gun idles.
    idle->Track(action).PositionKey(0.0f, actionRest);
    idle->Track("Magazine").PositionKey(0.0f, magazineRest);

    // All keys are fractions of the look's kick time. With 0.2 s the muzzle is tipped highest at
    // 0.05 s, the slide or bolt is fully back at 0.06 s, and everything is home at 0.2 s.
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

    // The whole reload stretches with this figure. At 2 s the gun is tilted by 0.4 s, the magazine
    // is out from 0.6 to 1.0 s and home at 1.3 s, the action is pulled back by 1.64 s and closed
    // at 1.8 s, and the gun is level again at 2 s.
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
    // The action stays still until 0.75 of the reload, after the magazine is seated at 0.65; keep
    // that order when retiming.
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
    // The transitions only lead back to Idle. Nothing here leads into Fire or Reload, so those
    // states have to be started from outside by name.
    controller->AddTransition("Fire", "Idle", TransitionSpec::AtExit());
    controller->AddTransition("Reload", "Idle", TransitionSpec::AtExit().Blend(0.1f));
    return controller;
}

void RegisterGun(Engine& engine, const GunLook& look, const GunFigures& gun, const Template* bullet)
{
    // A pointer to a pointer, so that every copy of the builder shares one slot, and the lambda,
    // whose captures are const, can still fill it.
    auto controller = std::make_shared<std::shared_ptr<const AnimatorController>>();
    // `gun` is captured by value because the caller's list may be gone when the template is used;
    // `look` is captured by reference.
    engine.templates().Register(gun.templateName, [&look, gun, bullet, controller](Engine& e) -> SceneObject& {
        const bool pistol = look.style.kind == GunStyle::Kind::Pistol;
        SceneObject& root = e.CreateObject(gun.templateName);
        auto& source = root.AddComponent<SoundSource>();
        SceneObject& model = e.CreateObject("Model", &root.transform());
        SceneObject& drawn = GunModels::Build(e, "Sway", look, &model.transform());
        drawn.AddComponent<GunSway>().mount = &root.transform();
        // The bullets leave from the unswayed muzzle, so the sway never moves a shot.
        Transform& muzzle = e.CreateObject("Muzzle", &model.transform()).transform();
        muzzle.SetLocalPosition(look.style.MuzzlePoint());
        if (!*controller) {
            *controller = BuildController(look, gun, model.transform());
        }
        auto& animator = model.AddComponent<Animator>();
        animator.controller = *controller;

        // Each look's model needs a child called BarrelEnd. The flash hangs from it and so follows
        // the sway, unlike Muzzle.
        Transform& barrelEnd = *drawn.transform().FindChild("BarrelEnd");
        SceneObject& flash = MuzzleFlash::Build(e, barrelEnd, pistol);
        Transform& port = e.CreateObject("EjectionPort", &drawn.transform()).transform();
        port.SetLocalPosition(look.style.EjectionPort());
        ShellEjector& shells = ShellEjector::Build(e, model.transform(), port, !pistol);

        // `automatic` alone picks the shooter, while the look's kind picks the kick, flash and
        // sounds, so a pistol look can still fire automatically. The settings common to both
        // shooters are made afterwards through the base pointer.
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
        shooter->muzzle = &muzzle;
        shooter->muzzleEffect = &flash;
        // Held through a Ref and looked up at each shot, so a shot after the ejector is gone
        // simply throws no case.
        shooter->onShot = [ejector = Ref<ShellEjector>(shells)] {
            if (ShellEjector* cases = ejector.Get()) {
                cases->Eject();
            }
        };
        shooter->audioSource = &source;
        // The clips go by kind alone; their lengths do not follow the gun's reloadSeconds.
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
    for (const GunLook& look : GunLooks::All()) {
        names.emplace_back(look.name);
    }
    return names;
}

void GunTemplates::Register(Engine& engine, const Template* bullet, const std::vector<GunFigures>& guns)
{
    // An unknown look is logged and costs only its own gun; the rest of the list is still
    // registered.
    for (const GunFigures& gun : guns) {
        if (const GunLook* look = GunLooks::Find(gun.look)) {
            RegisterGun(engine, *look, gun, bullet);
        } else {
            Log::Error("gun template '" + gun.templateName + "': no gun look is called '" + gun.look + "'");
        }
    }
}

} // namespace zv
