#include "content/LevelMaterial.h"

#include <array>

namespace zv {
namespace {

struct NamedMaterial {
    std::string_view name;
    LevelMaterial material;
};

// Each pattern's unit is laid at its material's real size: a brick about 0.45 m long, a stone block
// 0.9 m, a board 0.25 m wide, a flagstone 1.1 m; a slab is one flagstone large enough to make a
// headstone or a tomb's lid whole.
constexpr std::array<NamedMaterial, 13> kMaterials{{
    {"", {SurfaceTexture::Plain, 0.5f}},
    {"noise", {SurfaceTexture::Noise, 0.5f}},
    {"stripes", {SurfaceTexture::Stripes, 0.5f}},
    {"checker", {SurfaceTexture::Checker, 0.5f}},
    {"bricks", {SurfaceTexture::Bricks, 2.2f}},
    {"planks", {SurfaceTexture::Planks, 1.0f}},
    {"stone", {SurfaceTexture::Stone, 1.1f}},
    {"metal", {SurfaceTexture::Metal, 0.8f}},
    {"earth", {SurfaceTexture::Earth, 0.8f}},
    {"grass", {SurfaceTexture::Grass, 0.6f}},
    {"bones", {SurfaceTexture::Bones, 1.5f}},
    {"flagstones", {SurfaceTexture::Flagstones, 0.9f}},
    {"slab", {SurfaceTexture::Flagstones, 0.3f}},
}};

} // namespace

std::optional<LevelMaterial> LevelMaterial::Named(std::string_view name)
{
    for (const NamedMaterial& entry : kMaterials) {
        if (entry.name == name) {
            return entry.material;
        }
    }
    return std::nullopt;
}

std::string LevelMaterial::Names()
{
    std::string names;
    for (const NamedMaterial& entry : kMaterials) {
        if (!entry.name.empty()) {
            names += (names.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
        }
    }
    return names;
}

} // namespace zv
