/*
 * Creates the plain objects, labels and canvases that simulated services draw with. Label builds
 * on Object, which adds the UiRect that Label then stretches, so Object must go on adding one.
 */
#include "platform/services/simulated/SimulatedUi.h"

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"

namespace zv {

SceneObject& SimulatedUi::Object(Engine& engine, std::string name, SceneObject& parent)
{
    SceneObject& object = engine.CreateObject(std::move(name), &parent.transform());
    object.AddComponent<UiRect>();
    return object;
}

Text& SimulatedUi::Label(Engine& engine, std::string name, SceneObject& parent, std::string_view words,
                         float fontSize, UiColor color)
{
    SceneObject& object = Object(engine, std::move(name), parent);
    object.GetComponent<UiRect>()->Stretch();
    Text& text = object.AddComponent<Text>();
    text.SetText(words);
    text.fontSize = fontSize;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = color;
    return text;
}

SceneObject& SimulatedUi::Layer(Engine& engine, std::string name, int sortOrder)
{
    engine.BeginBuild();
    // Created without a parent, so the layer hangs under no object of the scene.
    SceneObject& layer = engine.CreateObject(std::move(name));
    layer.AddComponent<UiCanvas>().sortOrder = sortOrder;
    // The sort order and the keep mark are both set before EndBuild, which must stay paired with
    // BeginBuild.
    engine.KeepAcrossScenes(layer);
    engine.EndBuild();
    return layer;
}

} // namespace zv
