/*
 * Makes the scene objects of a gun from the parts that GunBlueprint lists for its style. The parts
 * are sorted by name into pieces and merged into one mesh each, and the result is kept in a cache
 * by look name. Build then creates a root object, hangs one model per piece under it and adds the
 * muzzle point, so building the same look again makes new objects around the same meshes.
 */
#include "content/GunModels.h"

#include "content/Primitives.h"
#include "content/guns/GunBlueprint.h"
#include "content/guns/GunLooks.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace zv {

namespace {

// One drawn object of a model: the parts of one finish that move together, merged.
struct ModelPiece {
    std::string name;
    GunPart::Finish finish = GunPart::Finish::Metal;
    std::shared_ptr<Mesh> mesh;
};

// The group is tested first and the finish counts only for the frame, which leaves the first
// switch by break. Metal, the case left over from the second switch, becomes "Body".
std::string PieceName(const GunStyle& style, GunPart::Group group, GunPart::Finish finish)
{
    switch (group) {
    case GunPart::Group::Action:
        return style.kind == GunStyle::Kind::Pistol ? "Slide" : "Bolt";
    case GunPart::Group::Magazine:
        return "Magazine";
    case GunPart::Group::Frame:
        break;
    }
    switch (finish) {
    case GunPart::Finish::Furniture:
        return "Furniture";
    case GunPart::Finish::Trim:
        return "Trim";
    case GunPart::Finish::Metal:
        break;
    }
    return "Body";
}

std::vector<ModelPiece> MergeParts(const GunStyle& style)
{
    std::vector<ModelPiece> pieces;
    for (const GunPart& part : GunBlueprint::Parts(style)) {
        // A moving group is one object whatever its parts wear, so its clips find it by one name.
        const std::string name = PieceName(style, part.group, part.finish);
        // Pieces are matched by name alone, so a piece keeps the finish of the first part that
        // opened it; the order of the blueprint's parts decides what a slide or magazine of mixed
        // finishes wears.
        auto found = std::find_if(pieces.begin(), pieces.end(), [&name](const ModelPiece& p) { return p.name == name; });
        if (found == pieces.end()) {
            pieces.push_back({name, part.finish, std::make_shared<Mesh>()});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            found = pieces.end() - 1;
        }
        found->mesh->Append(part.mesh);
    }
    for (ModelPiece& piece : pieces) {
        piece.mesh->RecalculateBounds();
    }
    return pieces;
}

const std::vector<ModelPiece>& PiecesOf(const GunLook& look)
{
    // The lock is held while a look is built, so two threads cannot build it twice. Entries are
    // not erased and a std::map does not move them on insertion, which keeps the returned
    // reference valid after the lock is released. The keys are views: the characters of look.name
    // must outlive the cache, and two looks with one name would share the first one's pieces.
    static std::mutex guard;
    static std::map<std::string_view, std::vector<ModelPiece>> built;
    const std::lock_guard lock(guard);
    auto found = built.find(look.name);
    if (found == built.end()) {
        found = built.emplace(look.name, MergeParts(look.style)).first;
    }
    return found->second;
}

const GunFinish& FinishOf(const GunStyle& style, GunPart::Finish finish)
{
    switch (finish) {
    case GunPart::Finish::Furniture:
        return style.furniture;
    case GunPart::Finish::Trim:
        return style.trim;
    case GunPart::Finish::Metal:
        break;
    }
    return style.metal;
}

} // namespace

// Only z follows the length: at length 1.5 a pistol's muzzle lies at 0.2 x 1.5 = 0.3 and a machine
// gun's at 0.6 x 1.5 = 0.9.
Vec3 GunStyle::MuzzlePoint() const
{
    return kind == Kind::Pistol ? Vec3{0.0f, 0.03f, 0.2f * length} : Vec3{0.0f, 0.035f, 0.6f * length};
}

// A pistol's port stays at z 0.05 whatever its length, while a machine gun's moves along with it.
Vec3 GunStyle::EjectionPort() const
{
    return kind == Kind::Pistol ? Vec3{0.017f, 0.05f, 0.05f} : Vec3{0.027f, 0.04f, 0.1f * length};
}

SceneObject& GunModels::Build(Engine& engine, const std::string& name, const GunLook& look, Transform* parent)
{
    SceneObject& root = engine.CreateObject(name, parent);
    for (const ModelPiece& piece : PiecesOf(look)) {
        const GunFinish& finish = FinishOf(look.style, piece.finish);
        // The finish moves with the gun, in the hand and on the turntable.
        const Primitives::Look surface{finish.colour, finish.texture, finish.textureScale, {0.0f, 0.0f, 0.0f, 1.0f}, true};
        Primitives::Model(engine, piece.name, piece.mesh, surface, Vec3::Zero(), Vec3::One(), &root.transform());
    }
    engine.CreateObject("BarrelEnd", &root.transform()).transform().SetLocalPosition(look.style.MuzzlePoint());
    return root;
}

} // namespace zv
