#pragma once

#include "game/LevelScriptables.h"
#include "platform/core/Vec3.h"

#include <string>
#include <vector>

namespace zv {

struct Template;

// Everything one level file describes: its configuration and the scene that the builder makes.
// Rotations are Euler angles in degrees: pitch (about x), yaw (about y), roll (about z).
struct LevelFile {
    struct Block {
        std::string kind;  // "box" or "ramp"
        Vec3 position;
        Vec3 size;
        Vec3 rotation;
        std::string tag;
        Vec3 color{0.5f, 0.5f, 0.5f};
        std::string texture;
        bool walkable = true;
    };
    struct Light {
        std::string kind;  // "directional", "point" or "spot"
        Vec3 position;
        Vec3 rotation;
        Vec3 color{1.0f, 1.0f, 1.0f};
        float intensity = 1.0f;
        float range = 10.0f;
        float spotAngle = 45.0f;
    };
    struct Volume {
        Vec3 position;
        Vec3 size;
    };
    struct Door {
        bool isDouble = false;
        Vec3 position;
        float yaw = 0.0f;
        float width = 1.2f;
        float height = 2.4f;
        int openValue = 88;
        int closeValue = 0;
    };
    struct Lift {
        Vec3 position;
        Vec3 size{3.0f, 0.3f, 3.0f};
        Vec3 travel{0.0f, 4.0f, 0.0f};
        float travelSeconds = 4.0f;
        float pauseSeconds = 2.0f;
    };
    struct Placed {
        const Template* source = nullptr;
        std::string templateName;
        Vec3 position;
        Vec3 rotation;
    };

    std::string path;
    std::string name;
    int scene = 1;
    int retryScene = 1;
    int nextScene = 0;
    std::string hint;
    bool torchOn = false;   // the torch is lit when the level starts (a level meant to be dark)

    Vec3 ambientColor{0.15f, 0.15f, 0.2f};
    Vec3 fogColor{0.05f, 0.06f, 0.08f};
    float fogStart = 10.0f;
    float fogEnd = 60.0f;

    Vec3 playerStart;
    float playerYaw = 0.0f;
    Vec3 spawnManagerPosition;

    LevelScriptables config;
    std::vector<Block> geometry;
    std::vector<Light> lights;
    std::vector<Volume> spawnAreas;
    std::vector<Volume> dangerZones;
    std::vector<Volume> traps;
    std::vector<Door> doors;
    std::vector<Lift> lifts;
    std::vector<Placed> objects;  // first-aid kits, explosion volumes, barrels, targets, collectibles, tools
};

} // namespace zv
