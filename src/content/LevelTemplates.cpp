/*
 * Registers templates for pick-ups, tools and the first-aid kit. A table gives one look per item,
 * and each entry becomes a factory that builds a tagged root object with a box collider and hangs
 * a scaled box model beneath it. The first-aid kit has a factory of its own, because it is a
 * trigger for characters and is drawn from three boxes.
 */
#include "content/LevelScene.h"

#include "content/Primitives.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"

#include <string>

namespace zv {

namespace {

struct ItemLook {
    const char* templateName;
    const char* tag;
    Vec3 size;
    Rgba colour;
    Rgba glow;
    SurfaceTexture texture = SurfaceTexture::Plain;
    float textureScale = 1.0f;
};

// Pick-ups lie on the floor with a solid collider, so that a tap's ray finds them.
void RegisterItem(Engine& engine, const ItemLook& item)
{
    // The look is captured by value, as the table in RegisterTemplates is gone once that function
    // returns. Its two name pointers stay good because they point at string literals.
    engine.templates().Register(item.templateName, [item](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(item.templateName);
        root.tag = item.tag;
        auto& collider = root.AddComponent<BoxCollider>();
        // The collider stands out 0.05 beyond the model on each side, so thin items can still be
        // hit: the letter, 0.02 high, gets a box 0.12 high, from -0.05 to 0.07.
        collider.size = item.size + Vec3{0.1f, 0.1f, 0.1f};
        collider.center = {0.0f, item.size.y * 0.5f, 0.0f};
        Primitives::Look look;
        look.colour = item.colour;
        look.emissive = item.glow;
        look.texture = item.texture;
        look.textureScale = item.textureScale;
        Primitives::Model(e, "Model", Primitives::UnitBox(), look, {0.0f, item.size.y * 0.5f, 0.0f}, item.size,
                          &root.transform());
        return root;
    });
}

void RegisterFirstAid(Engine& engine)
{
    engine.templates().Register("Item.FirstAid", [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject("FirstAid");
        root.tag = "FirstAid";
        auto& volume = root.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.charactersOnly = true;
        volume.size = {1.2f, 1.6f, 1.2f};
        // Half the height, so the volume reaches from the root's own level up to 1.6.
        volume.center = {0.0f, 0.8f, 0.0f};
        Primitives::Look white{{0.9f, 0.9f, 0.88f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.1f, 0.1f, 0.1f, 1.0f}};
        Primitives::Look red{{0.8f, 0.05f, 0.05f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.5f, 0.02f, 0.02f, 1.0f}};
        Primitives::Model(e, "Case", Primitives::UnitBox(), white, {0.0f, 0.2f, 0.0f}, {0.6f, 0.4f, 0.4f}, &root.transform());
        // The case's top is at 0.4 and the bars are 0.02 thick round 0.41, so the cross lies on
        // the lid.
        Primitives::Model(e, "CrossA", Primitives::UnitBox(), red, {0.0f, 0.41f, 0.0f}, {0.4f, 0.02f, 0.12f}, &root.transform());
        Primitives::Model(e, "CrossB", Primitives::UnitBox(), red, {0.0f, 0.41f, 0.0f}, {0.12f, 0.02f, 0.3f}, &root.transform());
        return root;
    });
}

} // namespace

void LevelScene::RegisterTemplates(Engine& engine)
{
    const Rgba gold{0.85f, 0.65f, 0.2f, 1.0f};
    const Rgba glow{0.25f, 0.18f, 0.05f, 1.0f};
    // Rows that stop after the glow keep ItemLook's plain texture and scale of 1.
    const ItemLook items[] = {
        {"Item.Collectible", "Collectible", {0.3f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.9f, 1.0f}, {0.1f, 0.4f, 0.5f, 1.0f}},
        {"Item.Purse", "Purse", {0.35f, 0.25f, 0.2f}, {0.4f, 0.25f, 0.1f, 1.0f}, glow},
        {"Item.Letter", "Letter", {0.3f, 0.02f, 0.2f}, {0.9f, 0.88f, 0.8f, 1.0f}, {0.2f, 0.2f, 0.18f, 1.0f}},
        {"Item.Key", "Key", {0.08f, 0.04f, 0.3f}, gold, glow},
        {"Item.Book", "Book", {0.3f, 0.08f, 0.4f}, {0.45f, 0.08f, 0.08f, 1.0f}, {0.12f, 0.02f, 0.02f, 1.0f}},
        {"Item.Grave", "Grave", {0.6f, 1.0f, 0.15f}, {0.45f, 0.45f, 0.47f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
         SurfaceTexture::Flagstones, 0.3f},
        {"Tool.Torch", "Torch", {0.1f, 0.1f, 0.35f}, {0.2f, 0.2f, 0.22f, 1.0f}, {0.4f, 0.35f, 0.1f, 1.0f}},
        {"Tool.Battery", "Battery", {0.1f, 0.2f, 0.1f}, {0.2f, 0.5f, 0.2f, 1.0f}, {0.05f, 0.2f, 0.05f, 1.0f}},
    };
    for (const ItemLook& item : items) {
        RegisterItem(engine, item);
    }
    RegisterFirstAid(engine);
}

} // namespace zv
