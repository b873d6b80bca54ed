#include "content/GunModels.h"

#include "content/Primitives.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace zv {

namespace {

Primitives::Look Metal(const Rgba& colour)
{
    return {colour, SurfaceTexture::Noise, 8.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
}

void BuildPistol(Engine& e, Transform& root, const GunStyle& s)
{
    const float l = s.length;
    Primitives::Model(e, "Grip", Primitives::UnitBox(), Metal(s.trim), {0.0f, -0.07f, -0.02f}, {0.045f, 0.13f, 0.06f},
                      &root, Quat::AngleAxis(-12.0f, Vec3::Right()));
    Primitives::Model(e, "Body", Primitives::UnitBox(), Metal(s.body), {0.0f, 0.02f, 0.06f * l},
                                          {0.05f, 0.05f, 0.2f * l}, &root);
    Primitives::Model(e, "Slide", Primitives::UnitBox(), Metal(s.body), {0.0f, 0.055f, 0.07f * l}, {0.052f, 0.03f, 0.21f * l},
                      &root);
    Primitives::Model(e, "Magazine", Primitives::UnitBox(), Metal(s.accent), {0.0f, -0.12f, -0.035f},
                      {0.035f, 0.06f, 0.045f}, &root, Quat::AngleAxis(-12.0f, Vec3::Right()));
    Primitives::Model(e, "Barrel", Primitives::UnitCylinder(), Metal(s.trim), {0.0f, 0.03f, 0.17f * l},
                      {0.02f, 0.05f * l, 0.02f}, &root, Quat::AngleAxis(90.0f, Vec3::Right()));
    Primitives::Model(e, "Sight", Primitives::UnitBox(), Metal(s.accent), {0.0f, 0.075f, 0.15f * l}, {0.01f, 0.012f, 0.01f},
                      &root);
    e.CreateObject("Muzzle", &root).transform().SetLocalPosition({0.0f, 0.03f, 0.2f * l});
}

void BuildMachineGun(Engine& e, Transform& root, const GunStyle& s)
{
    const float l = s.length;
    Primitives::Model(e, "Grip", Primitives::UnitBox(), Metal(s.trim), {0.0f, -0.08f, 0.0f}, {0.045f, 0.13f, 0.06f}, &root,
                      Quat::AngleAxis(-15.0f, Vec3::Right()));
    Primitives::Model(e, "Body", Primitives::UnitBox(), Metal(s.body), {0.0f, 0.02f, 0.12f * l}, {0.07f, 0.09f, 0.42f * l},
                      &root);
    Primitives::Model(e, "Stock", Primitives::UnitBox(), Metal(s.trim), {0.0f, 0.0f, -0.2f}, {0.05f, 0.08f, 0.26f}, &root);
    Primitives::Model(e, "Bolt", Primitives::UnitBox(), Metal(s.accent), {0.04f, 0.04f, 0.1f * l}, {0.015f, 0.02f, 0.06f},
                      &root);
    Primitives::Model(e, "Magazine", Primitives::UnitBox(), Metal(s.accent), {0.0f, -0.1f, 0.16f * l},
                      {0.04f, 0.14f, 0.06f}, &root, Quat::AngleAxis(10.0f, Vec3::Right()));
    Primitives::Model(e, "Barrel", Primitives::UnitCylinder(), Metal(s.trim), {0.0f, 0.035f, 0.45f * l},
                      {0.025f, 0.14f * l, 0.025f}, &root, Quat::AngleAxis(90.0f, Vec3::Right()));
    Primitives::Model(e, "Handguard", Primitives::UnitCylinder(), Metal(s.body), {0.0f, 0.03f, 0.38f * l},
                      {0.05f, 0.08f * l, 0.05f}, &root, Quat::AngleAxis(90.0f, Vec3::Right()));
    Primitives::Model(e, "Sight", Primitives::UnitBox(), Metal(s.accent), {0.0f, 0.09f, 0.05f * l}, {0.02f, 0.03f, 0.05f},
                      &root);
    e.CreateObject("Muzzle", &root).transform().SetLocalPosition({0.0f, 0.035f, 0.6f * l});
}

} // namespace

SceneObject& GunModels::Build(Engine& engine, const std::string& name, const GunStyle& style, Transform* parent)
{
    SceneObject& root = engine.CreateObject(name, parent);
    if (style.kind == GunStyle::Kind::Pistol) {
        BuildPistol(engine, root.transform(), style);
    } else {
        BuildMachineGun(engine, root.transform(), style);
    }
    return root;
}

} // namespace zv
