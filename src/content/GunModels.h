#pragma once

#include "platform/core/Rgba.h"

#include <string>

namespace zv {

class Engine;
class SceneObject;
class Transform;

// The guns' looks, made of simple meshes, shared by the menu's preview and the level's weapon.
// A model points along +z with its grip at the origin. Named parts that clips and shooters use:
// "Body", "Slide" (pistols) or "Bolt" (machine guns), "Magazine", "Barrel", "Muzzle" (an empty point
// at the barrel's end).
struct GunStyle {
    enum class Kind { Pistol, MachineGun };
    Kind kind = Kind::Pistol;
    Rgba body{0.15f, 0.15f, 0.17f, 1.0f};
    Rgba trim{0.45f, 0.42f, 0.38f, 1.0f};
    Rgba accent{0.55f, 0.12f, 0.08f, 1.0f};
    float length = 1.0f;  // scales the barrel and body along z
};

class GunModels {
public:
    static SceneObject& Build(Engine& engine, const std::string& name, const GunStyle& style,
                              Transform* parent = nullptr);
};

} // namespace zv
