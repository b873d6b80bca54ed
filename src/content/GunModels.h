#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/render/MeshRenderer.h"

#include <string>

namespace zv {

class Engine;
class SceneObject;
class Transform;
struct GunLook;

// One surface a gun is made of: blued steel, polymer, wood.
struct GunFinish {
    Rgba colour{0.15f, 0.15f, 0.17f, 1.0f};
    SurfaceTexture texture = SurfaceTexture::Noise;
    float textureScale = 30.0f;
};

// What shapes a gun's model. A model points along +z with its grip at the origin; the barrel ends
// at MuzzlePoint().
struct GunStyle {
    enum class Kind { Pistol, MachineGun };
    enum class Feed { Box, Drum };
    Kind kind = Kind::Pistol;
    GunFinish metal;      // the slide or receiver and the magazine
    GunFinish furniture;  // the grip, stock and handguard
    GunFinish trim;       // the barrel, sights, trigger, guard and small parts
    float length = 1.0f;  // scales the slide or receiver, the barrel and the handguard along z
    Feed feed = Feed::Box;
    bool polymerFrame = false;    // a pistol frame moulded in the furniture's finish
    bool hammer = false;          // an exposed hammer behind the slide
    bool roundHandguard = false;  // turned, rather than cut from plate
    float roundness = 0.3f;       // 0 squared off to 1 well rounded, along the top of the slide or receiver
    float stockLength = 0.25f;

    Vec3 MuzzlePoint() const;
    Vec3 EjectionPort() const;
};

// Builds a look's model: the parts that do not move merged into one drawn object per finish
// ("Body", "Furniture", "Trim"), and the moving ones on their own: "Slide" (pistols) or "Bolt"
// (machine guns) and "Magazine". "BarrelEnd" is an empty point at the muzzle. Meshes are made once
// per look and shared by every copy, in the hand and on the menu's turntable alike.
class GunModels {
public:
    static SceneObject& Build(Engine& engine, const std::string& name, const GunLook& look, Transform* parent = nullptr);
};

} // namespace zv
