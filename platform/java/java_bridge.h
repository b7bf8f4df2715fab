// The engine's bridge to Android platform objects: class handles, constructors, static
// fields, instance and static method calls with typed arguments and results, and the
// current activity. Callers name Java types; the bridge derives every JNI signature from
// them (java::method_signature), so no signature string is written by hand. Every argument
// carries its declared type, because overloads are chosen by declared types and a value's
// runtime class may differ (a String passed where a CharSequence is declared).
// Nothing throws: each call returns its value or a failure text (a Java exception's class
// and message, a class or member that is not there) for the caller to log.
// Main thread only, like the rest of the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/check.h"

namespace platform {

// The declared type of an argument, a result or a field.
struct JavaType {
    enum class Kind : uint8_t { Void, Boolean, Int, Long, Float, Double, String, Object };
    Kind kind = Kind::Void;
    // Objects only: the binary class name, dotted, e.g. "android.content.Intent" or
    // "android.os.Build$VERSION". String stands for java.lang.String carried as UTF-8 text.
    std::string class_name;

    friend bool operator==(const JavaType&, const JavaType&) = default;
};

// What a bridge keeps for one Java object (for JNI, a global reference). It is released when
// the last JavaObject handle to it goes, which may be after its bridge is gone.
class JavaObjectRef {
  public:
    virtual ~JavaObjectRef() = default;
};

// A handle that keeps a Java object alive while any copy of it is held; empty is Java null.
class JavaObject {
  public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<const JavaObjectRef> ref) : ref_(std::move(ref)) {}

    bool is_null() const { return !ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    // For the bridge that made the handle, during one call; never to be kept.
    const JavaObjectRef* ref() const { return ref_.get(); }
    // Copies of one handle. Not Java's equals, nor its same-object test.
    bool same_handle(const JavaObject& other) const { return ref_ == other.ref_; }

  private:
    std::shared_ptr<const JavaObjectRef> ref_;
};

// A class handle: the name it was found by, and the class object.
struct JavaClass {
    std::string name;
    JavaObject object;
};

// A value crossing the bridge. The alternative follows the declared type: nothing for void,
// bool, int32_t, int64_t, float, double, std::string for String (a null String comes back as
// a null JavaObject), JavaObject for objects.
using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObject>;

struct JavaArg {
    JavaType declared;
    JavaValue value;
};
using JavaArgs = std::vector<JavaArg>;

// The outcome of a bridge call: its value, or a failure text.
struct JavaFailure {
    std::string text;
};

template <class T>
class JavaResult {
  public:
    JavaResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    JavaResult(JavaFailure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& {
        MM_CHECK(ok(), "the value of a failed Java call");
        return std::get<0>(state_);
    }
    // From a temporary result, a value of its own, so `const T& v = call().value()` is safe.
    T value() && {
        MM_CHECK(ok(), "the value of a failed Java call");
        return std::move(std::get<0>(state_));
    }
    const std::string& error() const {
        MM_CHECK(!ok(), "the failure text of a Java call that succeeded");
        return std::get<1>(state_).text;
    }

  private:
    std::variant<T, JavaFailure> state_;
};

namespace java {

inline const JavaType kVoid{JavaType::Kind::Void, {}};
inline const JavaType kBoolean{JavaType::Kind::Boolean, {}};
inline const JavaType kInt{JavaType::Kind::Int, {}};
inline const JavaType kLong{JavaType::Kind::Long, {}};
inline const JavaType kFloat{JavaType::Kind::Float, {}};
inline const JavaType kDouble{JavaType::Kind::Double, {}};
inline const JavaType kString{JavaType::Kind::String, {}};
inline JavaType object(std::string class_name) {
    return {JavaType::Kind::Object, std::move(class_name)};
}

// Arguments, declared as what their value is. The bool overload takes only a bool, so a
// string literal or a pointer never quietly turns into one.
inline JavaArg arg(const char* text) {
    return {kString, std::string(text)};
}
inline JavaArg arg(std::string_view text) {
    return {kString, std::string(text)};
}
inline JavaArg arg(const std::string& text) {
    return {kString, text};
}
template <class B>
requires std::is_same_v<B, bool> JavaArg arg(B flag) {
    return {kBoolean, flag};
}
inline JavaArg arg(int32_t n) {
    return {kInt, n};
}
inline JavaArg arg(int64_t n) {
    return {kLong, n};
}
inline JavaArg arg(float x) {
    return {kFloat, x};
}
inline JavaArg arg(double x) {
    return {kDouble, x};
}
// An object declared as `class_name` (a parameter's type, which may be a superclass or an
// interface of the object's own class).
inline JavaArg arg(JavaObject object, std::string class_name) {
    return {java::object(std::move(class_name)), std::move(object)};
}
// A class object, declared as java.lang.Class.
inline JavaArg arg(const JavaClass& cls) {
    return {java::object("java.lang.Class"), cls.object};
}
// Text passed where `class_name` is declared, e.g. java.lang.CharSequence.
inline JavaArg arg_as(std::string_view text, std::string class_name) {
    return {java::object(std::move(class_name)), std::string(text)};
}
// Java null, declared as `class_name`.
inline JavaArg null(std::string class_name) {
    return {java::object(std::move(class_name)), JavaObject{}};
}

// The engine's Android player class (the host-side class that starts the game) and its
// static field that holds the activity the game runs in.
inline constexpr const char* kPlayerClass = "com.mowmaze.engine.GamePlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";
inline constexpr const char* kActivityClass = "android.app.Activity";

// A binary class name: dot-separated identifiers of ASCII letters, digits, '_' and '$'.
bool is_class_name(std::string_view name);
// A method or field name: one such identifier.
bool is_member_name(std::string_view name);
// "android.content.Intent" -> "android/content/Intent", the spelling JNI looks classes up by.
std::string internal_name(std::string_view class_name);
// "Z", "I", "Ljava/lang/String;", "Landroid/content/Intent;", "V" for void.
JavaResult<std::string> descriptor(const JavaType& type);
// "(Ljava/lang/String;Ljava/lang/CharSequence;)Landroid/content/Intent;", from the declared
// types only. Fails on a void or misnamed type, or a value that does not fit its declaration.
JavaResult<std::string> method_signature(const JavaType& returns, const JavaArgs& args);
// Whether `value` may be passed where `declared` is: a primitive of exactly that type; text
// or an object (or null) for String and object types.
bool fits_argument(const JavaType& declared, const JavaValue& value);
// Whether `value` is what a call declared to return `declared` gives back.
bool fits_result(const JavaType& declared, const JavaValue& value);
// "void", "boolean", "int", ..., "String", or the class name.
std::string type_name(const JavaType& type);

}  // namespace java

// Implementations (JNI on a device, a programmed double in tests) fill in the do_ hooks. The
// public calls check names and arguments and derive the signature first, so a bad request
// fails the same way everywhere and never reaches Java.
class JavaBridge {
  public:
    virtual ~JavaBridge() = default;

    JavaResult<JavaClass> find_class(std::string_view name);
    JavaResult<JavaObject> new_object(const JavaClass& cls, const JavaArgs& args = {});
    JavaResult<JavaValue> get_static_field(const JavaClass& cls, std::string_view name,
                                           const JavaType& type);
    JavaResult<JavaValue> call_static(const JavaClass& cls, std::string_view name,
                                      const JavaType& returns, const JavaArgs& args = {});
    JavaResult<JavaValue> call(const JavaObject& object, std::string_view name,
                               const JavaType& returns, const JavaArgs& args = {});
    // The activity the game runs in.
    JavaResult<JavaObject> current_activity();

  protected:
    // `name` is a valid class name. A class handle has a non-null class object.
    virtual JavaResult<JavaClass> do_find_class(const std::string& name) = 0;
    // `signature` is the constructor's, e.g. "(Ljava/lang/String;)V".
    virtual JavaResult<JavaObject> do_new_object(const JavaClass& cls, const std::string& signature,
                                                 const JavaArgs& args) = 0;
    // `field_descriptor` is `type`'s descriptor, e.g. "Ljava/lang/String;".
    virtual JavaResult<JavaValue> do_get_static_field(const JavaClass& cls, const std::string& name,
                                                      const JavaType& type,
                                                      const std::string& field_descriptor) = 0;
    virtual JavaResult<JavaValue> do_call_static(const JavaClass& cls, const std::string& name,
                                                 const JavaType& returns,
                                                 const std::string& signature,
                                                 const JavaArgs& args) = 0;
    // `object` is not null.
    virtual JavaResult<JavaValue> do_call(const JavaObject& object, const std::string& name,
                                          const JavaType& returns, const std::string& signature,
                                          const JavaArgs& args) = 0;
    virtual JavaResult<JavaObject> do_current_activity() = 0;
};

}  // namespace platform
