#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

class TemplateRegistry;

// The templates the viewer can show, grouped by kind: what a player would call a model, not the
// effects, decals, pools and widgets that are templates too.
class ViewerCatalogue {
public:
    struct Group {
        std::string_view kind;
        std::vector<std::string> names;
    };

    static std::string_view KindOf(std::string_view templateName);  // empty when it is no model
    static std::vector<Group> Groups(const TemplateRegistry& templates);
    // One line a kind: "monsters: Monster.Brute, Monster.Ghoul".
    static std::string Listing(const TemplateRegistry& templates);
};

} // namespace zv
