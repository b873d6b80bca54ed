#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <string_view>

namespace zv::test {

// The first object called `name` at or below `from`, active or not: closed panels are searched too.
inline SceneObject* FindBelow(Transform& from, std::string_view name)
{
    if (from.object().name == name) {
        return &from.object();
    }
    const Transform* found = from.FindDescendant(name);
    return found != nullptr ? &found->object() : nullptr;
}

} // namespace zv::test
