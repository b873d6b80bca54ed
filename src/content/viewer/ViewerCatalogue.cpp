/*
 * Sorts template names into the kinds a viewer user can pick from, by exact name first and by
 * prefix after that. KindOf holds the rules, Groups runs each registered name through it, and
 * Listing prints what Groups returns. An empty kind means the template is not offered.
 */
#include "content/viewer/ViewerCatalogue.h"

#include "content/combat/CombatContent.h"
#include "content/menu/MenuScene.h"
#include "platform/core/TemplateRegistry.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

constexpr std::string_view kMonsters = "monsters";
constexpr std::string_view kGuns = "guns";
constexpr std::string_view kMenuPreviews = "menu previews";
constexpr std::string_view kProps = "props";
// Sets the order of the groups, and Groups drops a name whose kind is missing here, so a new kind
// must be added to this list as well.
constexpr std::array<std::string_view, 4> kKindOrder = {kMonsters, kGuns, kMenuPreviews, kProps};

struct PrefixKind {
    std::string_view prefix;
    std::string_view kind;
};

constexpr std::array<PrefixKind, 6> kPrefixes = {{
    {"Monster.", kMonsters},
    {"Gun.", kGuns},
    {"Menu.", kMenuPreviews},
    {"Item.", kProps},
    {"Tool.", kProps},
    {"Prop.", kProps},
}};

// Combat templates that stand in a level as things; the rest are effects.
constexpr std::array<std::string_view, 5> kCombatProps = {
    CombatContent::kOilBarrel, CombatContent::kOilBarrelDestroy, CombatContent::kTarget,
    CombatContent::kTargetMetal, CombatContent::kMovingTarget,
};

} // namespace

std::string_view ViewerCatalogue::KindOf(std::string_view templateName)
{
    // Tested before the prefixes, so the menu's row stays out whatever its name begins with.
    if (templateName == MenuScene::kRowTemplate) {
        return {};
    }
    if (std::find(kCombatProps.begin(), kCombatProps.end(), templateName) != kCombatProps.end()) {
        return kProps;
    }
    for (const PrefixKind& rule : kPrefixes) {
        if (templateName.starts_with(rule.prefix)) {
            return rule.kind;
        }
    }
    return {};
}

std::vector<ViewerCatalogue::Group> ViewerCatalogue::Groups(const TemplateRegistry& templates)
{
    std::vector<Group> groups;
    for (const std::string_view kind : kKindOrder) {
        groups.push_back({kind, {}});
    }
    for (std::string& name : templates.Names()) {
        // The kind views a constant, not the name, so it stays valid after the name is moved into
        // its group. An empty kind equals no group's kind and the name is dropped.
        const std::string_view kind = KindOf(name);
        const auto group = std::find_if(groups.begin(), groups.end(), [kind](const Group& g) { return g.kind == kind; });
        if (group != groups.end()) {
            group->names.push_back(std::move(name));
        }
    }
    std::erase_if(groups, [](const Group& g) { return g.names.empty(); });
    return groups;
}

std::string ViewerCatalogue::Listing(const TemplateRegistry& templates)
{
    std::string listing;
    for (const Group& group : Groups(templates)) {
        listing.append(group.kind).append(":");
        for (std::size_t i = 0; i < group.names.size(); ++i) {
            listing.append(i == 0 ? " " : ", ").append(group.names[i]);
        }
        listing.append("\n");
    }
    return listing;
}

} // namespace zv
