// The programmed Java side: tables of classes, fields and methods, and the call record.
#include "platform/java/java_bridge_double.h"

#include <charconv>

namespace platform {

struct JavaDoubleObject : JavaObjectRef {
    JavaDoubleObject(std::shared_ptr<int> live, int id, std::string class_name,
                     std::string names_class)
        : live(std::move(live)),
          id(id),
          class_name(std::move(class_name)),
          names_class(std::move(names_class)) {
        ++*this->live;
    }
    ~JavaDoubleObject() override { --*live; }

    std::shared_ptr<int> live;  // also tells this double's objects from others'
    int id;
    std::string class_name;
    std::string names_class;  // for class objects, the class they stand for
};

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

template <class F>
std::string shortest(F x) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, x).ptr;
    return std::string(text, end);
}

JavaValue zero_of(const JavaType& type) {
    switch (type.kind) {
        case JavaType::Kind::Void:
            return std::monostate{};
        case JavaType::Kind::Boolean:
            return false;
        case JavaType::Kind::Int:
            return int32_t{0};
        case JavaType::Kind::Long:
            return int64_t{0};
        case JavaType::Kind::Float:
            return 0.0f;
        case JavaType::Kind::Double:
            return 0.0;
        case JavaType::Kind::String:
            return std::string();
        case JavaType::Kind::Object:
            return JavaObject{};
    }
    return std::monostate{};
}

std::string class_descriptor(const std::string& class_name) {
    return "L" + java::internal_name(class_name) + ";";
}

}  // namespace

JavaBridgeDouble::JavaBridgeDouble() : live_(std::make_shared<int>(0)) {}

// --- Programming ---------------------------------------------------------------------------

JavaObject JavaBridgeDouble::make(std::string class_name, std::string names_class) {
    return JavaObject(std::make_shared<JavaDoubleObject>(live_, next_id_++, std::move(class_name),
                                                         std::move(names_class)));
}

void JavaBridgeDouble::add_class(std::string_view name) {
    MM_CHECK(java::is_class_name(name), "a double's class needs a class name");
    if (classes_.find(name) == classes_.end())
        classes_.emplace(std::string(name), make("java.lang.Class", std::string(name)));
}

void JavaBridgeDouble::program(std::string_view key, bool is_static, Handler handler) {
    const size_t paren = key.find('(');
    const size_t dot = key.rfind('.', paren);
    MM_CHECK(paren != std::string_view::npos && dot != std::string_view::npos && dot < paren,
             "a method key reads Class.method(signature)");
    add_class(key.substr(0, dot));
    methods_[std::string(key)] = Method{is_static, std::move(handler)};
}

void JavaBridgeDouble::on(std::string_view key, Handler handler) {
    program(key, false, std::move(handler));
}

void JavaBridgeDouble::on_static(std::string_view key, Handler handler) {
    program(key, true, std::move(handler));
}

void JavaBridgeDouble::set_static_field(std::string_view class_name, std::string_view name,
                                        const JavaType& type, JavaValue value) {
    MM_CHECK(java::fits_result(type, value), "a double's field holds a value of its own type");
    add_class(class_name);
    fields_[std::string(class_name) + "." + std::string(name)] = Field{type, std::move(value)};
}

JavaObject JavaBridgeDouble::make_object(std::string_view class_name) {
    add_class(class_name);
    return make(std::string(class_name), {});
}

// --- Reading -------------------------------------------------------------------------------

const JavaDoubleObject* JavaBridgeDouble::mine(const JavaObject& object) const {
    const auto* d = dynamic_cast<const JavaDoubleObject*>(object.ref());
    return d && d->live == live_ ? d : nullptr;
}

std::string JavaBridgeDouble::class_of(const JavaObject& object) const {
    const JavaDoubleObject* d = mine(object);
    return d ? d->class_name : std::string();
}

std::vector<std::string> JavaBridgeDouble::call_lines() const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        out.push_back(c.line);
    return out;
}

std::string JavaBridgeDouble::describe(const JavaValue& value) const {
    struct Show {
        const JavaBridgeDouble& self;
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t n) const { return std::to_string(n); }
        std::string operator()(int64_t n) const { return std::to_string(n) + "L"; }
        std::string operator()(float x) const { return shortest(x) + "f"; }
        std::string operator()(double x) const { return shortest(x); }
        std::string operator()(const std::string& s) const { return quoted(s); }
        std::string operator()(const JavaObject& o) const {
            if (o.is_null()) return "null";
            const JavaDoubleObject* d = self.mine(o);
            if (!d) return "an object of another bridge";
            if (!d->names_class.empty()) return "class " + d->names_class;
            return d->class_name + "#" + std::to_string(d->id);
        }
    };
    return std::visit(Show{*this}, value);
}

// --- Answering -----------------------------------------------------------------------------

namespace {

std::string listed(const JavaBridgeDouble& self, const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + self.describe(args[i].value);
    return out + ")";
}

std::vector<std::string> values_of(const JavaBridgeDouble& self, const JavaArgs& args) {
    std::vector<std::string> out;
    for (const JavaArg& a : args)
        out.push_back(self.describe(a.value));
    return out;
}

}  // namespace

JavaResult<JavaValue> JavaBridgeDouble::invoke(const std::string& class_name,
                                               const std::string& name,
                                               const std::string& signature, bool is_static,
                                               const JavaType& returns, const JavaObject& self,
                                               const JavaArgs& args) {
    const std::string key = class_name + "." + name + signature;
    auto m = methods_.find(key);
    if (m == methods_.end() || m->second.is_static != is_static)
        return JavaFailure{"java.lang.NoSuchMethodError: no " +
                           std::string(is_static ? "static" : "non-static") + " method \"" +
                           class_descriptor(class_name) + "." + name + signature + "\""};
    if (!m->second.handler) return zero_of(returns);
    JavaResult<JavaValue> r = m->second.handler(Invocation{*this, self, args});
    if (r && !java::fits_result(returns, r.value()))
        return JavaFailure{"JavaBridgeDouble: " + key + " answered " + describe(r.value()) +
                           " where " + java::type_name(returns) + " is declared"};
    return r;
}

JavaResult<JavaClass> JavaBridgeDouble::do_find_class(const std::string& name) {
    Call c{"find_class", name, {}, {}, {}, {}, {}};
    std::string head = "find_class " + name + " -> ";
    auto found = classes_.find(name);
    if (found == classes_.end()) {
        c.failure = "java.lang.ClassNotFoundException: " + name;
        c.line = head + "failed: " + c.failure;
        calls_.push_back(c);
        return JavaFailure{c.failure};
    }
    c.line = head + describe(found->second);
    calls_.push_back(std::move(c));
    return JavaClass{name, found->second};
}

JavaResult<JavaObject> JavaBridgeDouble::do_new_object(const JavaClass& cls,
                                                       const std::string& signature,
                                                       const JavaArgs& args) {
    Call c{"new", cls.name, "<init>", signature, values_of(*this, args), {}, {}};
    std::string head = "new " + cls.name + signature + " " + listed(*this, args) + " -> ";
    JavaResult<JavaObject> out = JavaFailure{"a class handle of another bridge"};
    if (mine(cls.object)) {
        JavaObject made = make(cls.name, {});
        JavaResult<JavaValue> r =
            invoke(cls.name, "<init>", signature, false, java::kVoid, made, args);
        out = r ? JavaResult<JavaObject>(made) : JavaResult<JavaObject>(JavaFailure{r.error()});
    }
    c.failure = out ? std::string() : out.error();
    c.line = head + (out ? describe(out.value()) : "failed: " + c.failure);
    calls_.push_back(std::move(c));
    return out;
}

JavaResult<JavaValue> JavaBridgeDouble::do_get_static_field(const JavaClass& cls,
                                                            const std::string& name,
                                                            const JavaType& type,
                                                            const std::string& field_descriptor) {
    Call c{"get_static", cls.name, name, field_descriptor, {}, {}, {}};
    std::string head = "get_static " + cls.name + "." + name + " " + field_descriptor + " -> ";
    JavaResult<JavaValue> out = JavaFailure{"a class handle of another bridge"};
    if (mine(cls.object)) {
        auto f = fields_.find(cls.name + "." + name);
        if (f != fields_.end() && f->second.type == type)
            out = f->second.value;
        else
            out = JavaFailure{"java.lang.NoSuchFieldError: no \"" + field_descriptor +
                              "\" field \"" + name + "\" in class \"" + class_descriptor(cls.name) +
                              "\" or its superclasses"};
    }
    c.failure = out ? std::string() : out.error();
    c.line = head + (out ? describe(out.value()) : "failed: " + c.failure);
    calls_.push_back(std::move(c));
    return out;
}

JavaResult<JavaValue> JavaBridgeDouble::do_call_static(const JavaClass& cls,
                                                       const std::string& name,
                                                       const JavaType& returns,
                                                       const std::string& signature,
                                                       const JavaArgs& args) {
    Call c{"call_static", cls.name, name, signature, values_of(*this, args), {}, {}};
    std::string head =
        "call_static " + cls.name + "." + name + signature + " " + listed(*this, args) + " -> ";
    JavaResult<JavaValue> out = JavaFailure{"a class handle of another bridge"};
    if (mine(cls.object)) out = invoke(cls.name, name, signature, true, returns, {}, args);
    c.failure = out ? std::string() : out.error();
    c.line = head + (out ? describe(out.value()) : "failed: " + c.failure);
    calls_.push_back(std::move(c));
    return out;
}

JavaResult<JavaValue> JavaBridgeDouble::do_call(const JavaObject& object, const std::string& name,
                                                const JavaType& returns,
                                                const std::string& signature,
                                                const JavaArgs& args) {
    const JavaDoubleObject* d = mine(object);
    Call c{"call", d ? d->class_name : std::string(), name, signature, values_of(*this, args), {},
           {}};
    std::string head =
        "call " + describe(object) + "." + name + signature + " " + listed(*this, args) + " -> ";
    JavaResult<JavaValue> out = JavaFailure{"an object of another bridge"};
    if (d) out = invoke(d->class_name, name, signature, false, returns, object, args);
    c.failure = out ? std::string() : out.error();
    c.line = head + (out ? describe(out.value()) : "failed: " + c.failure);
    calls_.push_back(std::move(c));
    return out;
}

JavaResult<JavaObject> JavaBridgeDouble::do_current_activity() {
    Call c{"current_activity", class_of(activity_), {}, {}, {}, {}, {}};
    JavaResult<JavaObject> out = activity_ ? JavaResult<JavaObject>(activity_)
                                           : JavaResult<JavaObject>(JavaFailure{"no activity"});
    c.failure = out ? std::string() : out.error();
    c.line = "current_activity -> " + (out ? describe(activity_) : "failed: " + c.failure);
    calls_.push_back(std::move(c));
    return out;
}

}  // namespace platform
