/*
 * Ties a transform and a list of owned components into one scene node and offers typed searches
 * over it. AddComponent builds a component, notes which callbacks its type overrides and passes it
 * to Attach, which stores it and registers it with the engine. The searches walk the Transform
 * links up or down and skip components marked destroyed; the downward ones also skip inactive
 * branches unless told otherwise.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zv {

class Engine;

// A named, tagged node of the scene with a transform and components. Owned by the engine;
// hold a Ref<SceneObject> to keep a handle that reads as gone after destruction.
class SceneObject : public Lifetime {
public:
    SceneObject(Engine& engine, std::string name_);
    ~SceneObject();

    std::string name;
    std::string tag = "Untagged";

    std::int32_t Id() const { return id_; }
    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Under a switched-off parent, an object whose own flag is on reads true here and false from
    // ActiveInHierarchy.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool IsPersistent() const { return persistent_; }
    bool IsDestroying() const { return destroying_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <std::derived_from<Component> T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        // The type of &T::OnFrame names the class that declares it, so it is still a Component
        // member pointer when neither T nor a base in between overrides it. Both flags are set
        // before Attach, which hands the component to the engine.
        component->wantsFrame_ = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
        component->wantsStep_ = !std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components_) {
            // dynamic_cast lets T be a base class or an interface, not just the exact type; the
            // first match in list order wins.
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->destroyed_) {
                return typed;
            }
        }
        return nullptr;
    }

    // Appends to `out` without clearing it, so one vector can gather results from several objects.
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->destroyed_) {
                out.push_back(typed);
            }
        }
    }

    // This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        // Cuts off the whole branch, as nothing below an inactive object can be active in the
        // hierarchy.
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const Transform* child : transform_.Children()) {
            if (T* found = child->object().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        GetComponents(out);
        for (const Transform* child : transform_.Children()) {
            child->object().GetComponentsInChildren(out, includeInactive);
        }
    }

    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const
    {
        // Starts at this object's own transform and ignores active state, so a component on an
        // inactive ancestor is found.
        for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
            if (T* found = t->object().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    SceneObject& Root() { return transform_.Root().object(); }

    template <class T>
    T* GetComponentInRoot()
    {
        // Passing true searches the whole tree, switched-off branches included.
        return Root().GetComponentInChildren<T>(true);
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls f on every component that is active and enabled; what physics and input dispatch through.
    template <class F>
    void ForEachLiveComponent(F&& f) const
    {
        // The size is read again on each pass, so f may add components; one that is already live
        // when the loop reaches it is visited too.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->live_ && !c->destroyed_) {
                f(*c);
            }
        }
    }

private:
    // Transform needs this access to call HierarchyChanged at the end of SetParent.
    friend class Engine;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void HierarchyChanged();
    void RefreshActiveInHierarchy();

    Engine& engine_;
    std::int32_t id_;
    // Keeps a reference back to this object, which must therefore stay at one address; Lifetime's
    // deleted copying ensures that.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroying_ = false;
    bool dead_ = false;
};

} // namespace zv
