#include "content/Primitives.h"

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"

namespace zv {

std::shared_ptr<const Mesh> Primitives::UnitBox()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Box(Vec3::One()));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitSphere()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Sphere(0.5f));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitCylinder()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Cylinder(0.5f, 1.0f));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitCapsule()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Capsule(0.5f, 2.0f));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitQuad()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Quad({1.0f, 1.0f}));
    return mesh;
}

SceneObject& Primitives::Model(Engine& engine, std::string name, std::shared_ptr<const Mesh> mesh, const Look& look,
                               const Vec3& localPosition, const Vec3& scale, Transform* parent,
                               const Quat& localRotation)
{
    SceneObject& object = engine.CreateObject(std::move(name), parent);
    object.transform().SetLocalPosition(localPosition);
    object.transform().SetLocalRotation(localRotation);
    object.transform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.colour = look.colour;
    renderer.texture = look.texture;
    renderer.textureScale = look.textureScale;
    renderer.emissive = look.emissive;
    return object;
}

SceneObject& Primitives::SolidBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                  const Vec3& size, Transform* parent, const Quat& localRotation)
{
    SceneObject& object = Model(engine, std::move(name), UnitBox(), look, localPosition, size, parent, localRotation);
    object.AddComponent<BoxCollider>().size = Vec3::One();
    return object;
}

} // namespace zv
