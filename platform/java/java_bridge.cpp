// Signatures from declared types, and the checks every bridge makes before reaching Java.
#include "platform/java/java_bridge.h"

namespace platform {
namespace java {
namespace {

bool is_identifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) return false;
    }
    return true;
}

std::string_view value_name(const JavaValue& v) {
    constexpr std::string_view names[] = {"nothing", "boolean", "int",  "long",
                                          "float",   "double",  "text", "object"};
    if (const JavaObject* o = std::get_if<JavaObject>(&v); o && o->is_null()) return "null";
    return names[v.index()];
}

}  // namespace

bool is_class_name(std::string_view name) {
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        if (!is_identifier(name.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool is_member_name(std::string_view name) {
    return is_identifier(name);
}

std::string internal_name(std::string_view class_name) {
    std::string out(class_name);
    for (char& c : out)
        if (c == '.') c = '/';
    return out;
}

std::string type_name(const JavaType& type) {
    switch (type.kind) {
        case JavaType::Kind::Void:
            return "void";
        case JavaType::Kind::Boolean:
            return "boolean";
        case JavaType::Kind::Int:
            return "int";
        case JavaType::Kind::Long:
            return "long";
        case JavaType::Kind::Float:
            return "float";
        case JavaType::Kind::Double:
            return "double";
        case JavaType::Kind::String:
            return "String";
        case JavaType::Kind::Object:
            return type.class_name;
    }
    return "?";
}

JavaResult<std::string> descriptor(const JavaType& type) {
    switch (type.kind) {
        case JavaType::Kind::Void:
            return std::string("V");
        case JavaType::Kind::Boolean:
            return std::string("Z");
        case JavaType::Kind::Int:
            return std::string("I");
        case JavaType::Kind::Long:
            return std::string("J");
        case JavaType::Kind::Float:
            return std::string("F");
        case JavaType::Kind::Double:
            return std::string("D");
        case JavaType::Kind::String:
            return std::string("Ljava/lang/String;");
        case JavaType::Kind::Object:
            if (!is_class_name(type.class_name))
                return JavaFailure{"\"" + type.class_name + "\" is not a class name"};
            return "L" + internal_name(type.class_name) + ";";
    }
    return JavaFailure{"unknown type"};
}

bool fits_argument(const JavaType& declared, const JavaValue& value) {
    switch (declared.kind) {
        case JavaType::Kind::Void:
            return false;
        case JavaType::Kind::Boolean:
            return std::holds_alternative<bool>(value);
        case JavaType::Kind::Int:
            return std::holds_alternative<int32_t>(value);
        case JavaType::Kind::Long:
            return std::holds_alternative<int64_t>(value);
        case JavaType::Kind::Float:
            return std::holds_alternative<float>(value);
        case JavaType::Kind::Double:
            return std::holds_alternative<double>(value);
        case JavaType::Kind::String:
        case JavaType::Kind::Object:
            // Text becomes a java.lang.String, which the declared class must accept; Java
            // says whether an object's class does, as it does on any call.
            return std::holds_alternative<std::string>(value) ||
                   std::holds_alternative<JavaObject>(value);
    }
    return false;
}

bool fits_result(const JavaType& declared, const JavaValue& value) {
    switch (declared.kind) {
        case JavaType::Kind::Void:
            return std::holds_alternative<std::monostate>(value);
        case JavaType::Kind::String:
            if (const JavaObject* o = std::get_if<JavaObject>(&value)) return o->is_null();
            return std::holds_alternative<std::string>(value);
        case JavaType::Kind::Object:
            return std::holds_alternative<JavaObject>(value);
        default:
            return fits_argument(declared, value);
    }
}

JavaResult<std::string> method_signature(const JavaType& returns, const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string which = "argument " + std::to_string(i + 1);
        if (args[i].declared.kind == JavaType::Kind::Void)
            return JavaFailure{which + " is declared void"};
        JavaResult<std::string> d = descriptor(args[i].declared);
        if (!d) return JavaFailure{which + ": " + d.error()};
        if (!fits_argument(args[i].declared, args[i].value))
            return JavaFailure{which + " is declared " + type_name(args[i].declared) +
                               " but holds " + std::string(value_name(args[i].value))};
        out += d.value();
    }
    out += ")";
    JavaResult<std::string> r = descriptor(returns);
    if (!r) return JavaFailure{"return type: " + r.error()};
    return out + r.value();
}

}  // namespace java

namespace {

// "android.content.Intent.putExtra": how failures name the member they were about.
std::string member(const JavaClass& cls, std::string_view name) {
    return cls.name + "." + std::string(name);
}

}  // namespace

JavaResult<JavaClass> JavaBridge::find_class(std::string_view name) {
    if (!java::is_class_name(name))
        return JavaFailure{"class not found: \"" + std::string(name) + "\" is not a class name"};
    JavaResult<JavaClass> found = do_find_class(std::string(name));
    MM_CHECK(!found || !found.value().object.is_null(), "a bridge found a class with no object");
    return found;
}

JavaResult<JavaObject> JavaBridge::new_object(const JavaClass& cls, const JavaArgs& args) {
    if (cls.object.is_null()) return JavaFailure{"new " + cls.name + ": no class handle"};
    JavaResult<std::string> sig = java::method_signature(java::kVoid, args);
    if (!sig) return JavaFailure{"new " + cls.name + ": " + sig.error()};
    JavaResult<JavaObject> made = do_new_object(cls, sig.value(), args);
    MM_CHECK(!made || !made.value().is_null(), "a bridge constructed a null object");
    return made;
}

JavaResult<JavaValue> JavaBridge::get_static_field(const JavaClass& cls, std::string_view name,
                                                   const JavaType& type) {
    if (cls.object.is_null()) return JavaFailure{member(cls, name) + ": no class handle"};
    if (!java::is_member_name(name)) return JavaFailure{member(cls, name) + ": not a field name"};
    JavaResult<std::string> d = java::descriptor(type);
    if (!d || type.kind == JavaType::Kind::Void)
        return JavaFailure{member(cls, name) + ": " + (d ? "a field cannot be void" : d.error())};
    JavaResult<JavaValue> got = do_get_static_field(cls, std::string(name), type, d.value());
    MM_CHECK(!got || java::fits_result(type, got.value()), "a bridge read a field of another type");
    return got;
}

JavaResult<JavaValue> JavaBridge::call_static(const JavaClass& cls, std::string_view name,
                                              const JavaType& returns, const JavaArgs& args) {
    if (cls.object.is_null()) return JavaFailure{member(cls, name) + ": no class handle"};
    if (!java::is_member_name(name)) return JavaFailure{member(cls, name) + ": not a method name"};
    JavaResult<std::string> sig = java::method_signature(returns, args);
    if (!sig) return JavaFailure{member(cls, name) + ": " + sig.error()};
    JavaResult<JavaValue> r = do_call_static(cls, std::string(name), returns, sig.value(), args);
    MM_CHECK(!r || java::fits_result(returns, r.value()), "a bridge returned another type");
    return r;
}

JavaResult<JavaValue> JavaBridge::call(const JavaObject& object, std::string_view name,
                                       const JavaType& returns, const JavaArgs& args) {
    const std::string method(name);
    if (object.is_null())
        return JavaFailure{"java.lang.NullPointerException: " + method + " called on null"};
    if (!java::is_member_name(name)) return JavaFailure{method + ": not a method name"};
    JavaResult<std::string> sig = java::method_signature(returns, args);
    if (!sig) return JavaFailure{method + ": " + sig.error()};
    JavaResult<JavaValue> r = do_call(object, method, returns, sig.value(), args);
    MM_CHECK(!r || java::fits_result(returns, r.value()), "a bridge returned another type");
    return r;
}

JavaResult<JavaObject> JavaBridge::current_activity() {
    JavaResult<JavaObject> a = do_current_activity();
    MM_CHECK(!a || !a.value().is_null(), "a bridge gave a null activity instead of a failure");
    return a;
}

}  // namespace platform
