#pragma once

#include "platform/render/Mesh.h"

#include <string>
#include <vector>

namespace zv {

struct GunStyle;

// A gun taken apart: each named part's mesh in the model's space, which finish it wears and
// whether it moves on its own when the gun cycles or reloads.
struct GunPart {
    enum class Finish { Metal, Furniture, Trim };
    enum class Group { Frame, Action, Magazine };
    std::string name;
    Finish finish = Finish::Metal;
    Group group = Group::Frame;
    Mesh mesh;
};

class GunBlueprint {
public:
    static std::vector<GunPart> Parts(const GunStyle& style);
};

} // namespace zv
