/*
 * Turns a model's controller into a plain list of clips and lets a user pick one by number or
 * name. Standalone keeps the states in their order, so an index from Find and a number from Names
 * fit the model's controller and the copy alike.
 */
#include "content/viewer/ViewerClips.h"

#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zv {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Ranges of different length compare unequal. The casts matter because tolower is undefined
    // for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::shared_ptr<const AnimatorController> ViewerClips::Standalone(const AnimatorController& model)
{
    auto clips = std::make_shared<AnimatorController>(model.name + " (viewer)");
    for (const AnimatorState& state : model.States()) {
        clips->AddState(state.name, state.clip, state.speed);
    }
    return clips;
}

int ViewerClips::Find(const AnimatorController& clips, std::string_view wanted)
{
    const auto& states = clips.States();
    int number = 0;
    const auto [end, failure] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    // Only text that is a number to its last character counts as one: "2" gives index 1, and "0"
    // gives -1 without a name search. "2Hand" stops at the H and is looked up as a name.
    if (failure == std::errc() && end == wanted.data() + wanted.size()) {
        return number >= 1 && number <= static_cast<int>(states.size()) ? number - 1 : -1;
    }
    const auto found = std::find_if(states.begin(), states.end(), [wanted](const AnimatorState& state) {
        return SameIgnoringCase(state.name, wanted) || SameIgnoringCase(state.clip->name, wanted);
    });
    return found != states.end() ? static_cast<int>(found - states.begin()) : -1;
}

std::string ViewerClips::Names(const AnimatorController& clips)
{
    std::string names;
    const auto& states = clips.States();
    for (std::size_t i = 0; i < states.size(); ++i) {
        names.append(i == 0 ? "" : ", ").append(std::to_string(i + 1)).append(" ").append(states[i].name);
    }
    return names;
}

} // namespace zv
