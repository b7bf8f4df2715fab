// Scene objects: name, layer, activation, parent and children, transform and components.
// A scene owns its root objects; an object owns its children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class Engine;
class GameObject;

// Local position, rotation and scale relative to the parent; world values are derived.
struct Transform {
    Vector3 local_position{};
    Quaternion local_rotation{};
    Vector3 local_scale{1, 1, 1};

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 lossy_scale() const;
    Vector3 local_euler_angles() const { return local_rotation.euler_angles(); }
    void set_local_euler_angles(Vector3 deg) { local_rotation = Quaternion::euler(deg); }
    Vector3 transform_point(Vector3 local) const;
    Vector3 inverse_transform_point(Vector3 world) const;

    GameObject& game_object() const { return *owner_; }

  private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

class GameObject final : public Object {
  public:
    // Creates an object in the current engine's active scene, or under `parent`.
    static GameObject& create(std::string name, GameObject* parent = nullptr);
    // The first active object with this name (scene objects first, then survivors).
    static GameObject* find(std::string_view name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_ && !destroying_; }
    void set_active(bool on);
    // True from the moment destroy was requested.
    bool destroyed() const { return destroying_; }

    GameObject* parent() const { return parent_; }
    // Moves the object under `parent` (nullptr: a root of its scene). With
    // `keep_world` the world position, rotation and scale stay as they are.
    void set_parent(GameObject* parent, bool keep_world = true);
    size_t child_count() const { return children_.size(); }
    GameObject& child(size_t i) const { return *children_[i]; }
    // A direct child by name, or a path of names separated by '/'.
    GameObject* find_child(std::string_view path) const;
    GameObject& root();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Keeps the object's whole root hierarchy alive across scene loads.
    void set_survives_load();
    bool survives_load() const;

    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // Components of this object and its descendants, depth first; inactive objects are
    // skipped unless asked for.
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    size_t component_count() const { return components_.size(); }
    Component& component(size_t i) const { return *components_[i]; }

  private:
    friend class Engine;
    friend class Component;
    GameObject(Engine& engine, std::string name);

    void attach(std::unique_ptr<Component> c);
    // Recomputes active-in-hierarchy below this object and calls the enable/disable hooks.
    void refresh_active(bool parent_active);
    template <class T>
    void collect(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        for (auto& ch : children_)
            ch->template collect<T>(out, include_inactive);
    }

    Engine* engine_;
    std::string name_;
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // set when the object is placed in the tree
    bool destroying_ = false;
    bool freeing_ = false;  // a topmost destroyed object, freed in this end-of-frame pass
    int64_t created_frame_ = 0;
    GameObject* parent_ = nullptr;
    // The container that owns this object when it is a root (a scene's or the survivors').
    std::vector<std::unique_ptr<GameObject>>* root_list_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

// Declared in component.h; defined here, where the whole object is known.
inline bool Component::is_active_and_enabled() const {
    return enabled_ && !destroying_ && object_->active_in_hierarchy();
}

}  // namespace platform
