#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Engine;
class SceneObject;

// A named builder that makes one object hierarchy at the origin; Engine::Instantiate places it.
struct Template {
    std::string name;
    std::function<SceneObject&(Engine&)> build;
};

class TemplateRegistry {
public:
    // Replaces any template of the same name; earlier Template pointers stay valid.
    const Template& Register(std::string name, std::function<SceneObject&(Engine&)> build);
    const Template* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
};

} // namespace zv
