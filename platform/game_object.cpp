// Scene objects: activation, parenting and transforms.
#include "platform/game_object.h"

#include "platform/engine.h"

namespace platform {

// --- Transform -------------------------------------------------------------------------

Vector3 Transform::position() const {
    // Each ancestor is applied in turn by recursion up to the root; nothing is cached, so a moved
    // parent shows at once.
    GameObject* p = owner_->parent();
    return p ? p->transform().transform_point(local_position) : local_position;
}

void Transform::set_position(Vector3 world) {
    GameObject* p = owner_->parent();
    local_position = p ? p->transform().inverse_transform_point(world) : world;
}

Quaternion Transform::rotation() const {
    GameObject* p = owner_->parent();
    return p ? p->transform().rotation() * local_rotation : local_rotation;
}

void Transform::set_rotation(Quaternion world) {
    GameObject* p = owner_->parent();
    // World is parent times local, so the parent's inverse must stand on the left.
    local_rotation = p ? p->transform().rotation().inverse() * world : world;
}

Vector3 Transform::lossy_scale() const {
    GameObject* p = owner_->parent();
    // Multiplied axis by axis without regard to rotation, so a turned child of an unevenly scaled
    // parent is not skewed.
    return p ? Vector3::scale(p->transform().lossy_scale(), local_scale) : local_scale;
}

Vector3 Transform::transform_point(Vector3 local) const {
    // Scale, then rotate, then move: at (10, 0, 0) with scale 2 and no rotation, local (1, 0, 0)
    // lands on (12, 0, 0).
    return position() + rotation() * Vector3::scale(lossy_scale(), local);
}

Vector3 Transform::inverse_transform_point(Vector3 world) const {
    Vector3 v = rotation().inverse() * (world - position());
    Vector3 s = lossy_scale();
    // An axis scaled to zero has no inverse; it reads 0 rather than infinity or NaN.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// --- GameObject ------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), created_frame_(engine.clock().frame_count()) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

GameObject& GameObject::create(std::string name, GameObject* parent) {
    return engine().create_object(std::move(name), parent);
}

GameObject* GameObject::find(std::string_view name) {
    return engine().find(name);
}

void GameObject::set_layer(int layer) {
    MM_CHECK(layer >= 0 && layer < 32, "layers are 0..31");
    layer_ = layer;
}

void GameObject::set_active(bool on) {
    if (active_self_ == on) return;
    // Recorded even on an object being destroyed, but that one gets no enable or disable calls
    // from it.
    active_self_ = on;
    if (destroying_) return;
    refresh_active(parent_ ? parent_->active_in_hierarchy() : true);
}

void GameObject::refresh_active(bool parent_active) {
    bool now = active_self_ && parent_active;
    if (now == active_in_hierarchy_) return;  // then nothing below changes either
    // Set before the hooks run, so a nested set_active from a hook is compared with the new state
    // and the loops below can notice it.
    active_in_hierarchy_ = now;
    // Hooks may change the tree; walk by index and stop if this object flipped again.
    for (size_t i = 0; i < components_.size() && active_in_hierarchy_ == now; ++i) {
        Component& c = *components_[i];
        if (c.destroying_ || c.queued_) continue;
        now ? engine_->activate(c) : engine_->deactivate(c);
    }
    for (size_t i = 0; i < children_.size() && active_in_hierarchy_ == now; ++i)
        children_[i]->refresh_active(now);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_ || destroying_) return;
    // Starts at the new parent itself and runs before anything is changed, so a refused move
    // leaves the tree whole.
    for (GameObject* p = parent; p; p = p->parent_)
        MM_CHECK(p != this, "an object cannot become a child of itself or its descendants");
    // Read while the old parent is still linked, since world values are worked out through the
    // parent chain.
    Vector3 pos = transform_.position();
    Quaternion rot = transform_.rotation();
    Vector3 scale = transform_.lossy_scale();
    // Only roots carry a list, so it is taken from the root before unlinking. A child that becomes
    // a root thus stays among the survivors or the scene's objects, wherever its old tree was.
    std::vector<std::unique_ptr<GameObject>>* home = root().root_list_;

    auto& from = parent_ ? parent_->children_ : *root_list_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is held here across the erase, which would otherwise free this object in the
    // middle of the call.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    if (parent) {
        root_list_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        root_list_ = home;
        home->push_back(std::move(self));
    }
    if (keep_world) {
        transform_.set_position(pos);
        transform_.set_rotation(rot);
        Vector3 ps = parent ? parent->transform_.lossy_scale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        // World scale 6 under a parent of scale 3 becomes local 2. An axis on which the parent is
        // 0 becomes 0, so its world scale is not kept.
        transform_.local_scale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    // Joining a tree that is being destroyed dooms this object as well; it is not activated first.
    if (parent && parent->destroying_) {
        engine_->destroy(*this);
        return;
    }
    // Comes last so that hooks see the new parent and the final transform.
    refresh_active(parent ? parent->active_in_hierarchy() : true);
}

// Takes one name per level, inactive children included. The first match is final: with two
// children "A", "A/B" looks only in the first, even if just the second has a "B". An empty path
// gives the object itself.
GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& c : o->children_)
            if (!c->destroying_ && c->name_ == part) {
                next = c.get();
                break;
            }
        o = next;
    }
    return const_cast<GameObject*>(o);
}

// Moves the whole tree, since lists own roots only: calling this on a child makes its root and all
// its siblings survive too.
void GameObject::set_survives_load() {
    GameObject& r = root();
    auto& survivors = engine_->survivors_;
    if (r.root_list_ == &survivors) return;
    auto& from = *r.root_list_;
    auto it = std::find_if(from.begin(), from.end(), [&r](auto& p) { return p.get() == &r; });
    // The early return above ensures these are two different lists, so the push cannot invalidate
    // the iterator that the erase needs.
    survivors.push_back(std::move(*it));
    from.erase(it);
    r.root_list_ = &survivors;
}

bool GameObject::survives_load() const {
    const GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->root_list_ == &engine_->survivors_;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    ref.created_frame_ = engine_->clock().frame_count();
    if (components_.empty()) components_.reserve(4);  // most objects carry a few
    components_.push_back(std::move(c));
    // Registered last, when the component already knows its object and its creation frame and the
    // object owns it.
    engine_->register_component(ref);
}

}  // namespace platform
