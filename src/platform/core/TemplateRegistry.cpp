/*
 * Keeps one heap-allocated Template per name in an ordered map, so Names comes out sorted.
 * Registering a name again rewrites its Template in place, and pointers already handed out see the
 * new builder.
 */
#include "platform/core/TemplateRegistry.h"

namespace zv {

const Template& TemplateRegistry::Register(std::string name, std::function<SceneObject&(Engine&)> build)
{
    auto& slot = templates_[name];
    if (!slot) {
        slot = std::make_unique<Template>();
    }
    // Moved only now, after the lookup has copied it as key.
    slot->name = std::move(name);
    slot->build = std::move(build);
    return *slot;
}

const Template* TemplateRegistry::Find(std::string_view name) const
{
    const auto it = templates_.find(name);
    return it != templates_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> TemplateRegistry::Names() const
{
    std::vector<std::string> names;
    names.reserve(templates_.size());
    for (const auto& [name, _] : templates_) {
        names.push_back(name);
    }
    return names;
}

} // namespace zv
