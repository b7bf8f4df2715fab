// An in-process stand-in for the Java side of the bridge: it answers from a programmed table
// of classes, static fields and methods, and records every call it is asked, in order, with
// the derived signature and the argument values. What is not programmed fails the way Java
// would (no such class, method or field). Tests use it, and so can a simulated host.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/java_bridge.h"

namespace platform {

struct JavaDoubleObject;

class JavaBridgeDouble : public JavaBridge {
  public:
    // One call that reached the double.
    struct Call {
        std::string kind;        // find_class, new, get_static, call_static, call, current_activity
        std::string class_name;  // the class, or the receiver's class
        std::string member;      // method or field name; "<init>" for constructors
        std::string signature;   // the derived method signature, or the field's descriptor
        // The arguments as describe() writes them: the record holds no object alive.
        std::vector<std::string> args;
        std::string failure;  // empty when the call succeeded
        // The whole call on one line, e.g.
        // call android.content.Intent#1.putExtra(Ljava/lang/String;Ljava/lang/String;)
        //   Landroid/content/Intent; ("android.intent.extra.TEXT", "hi") ->
        //   android.content.Intent#1
        std::string line;
    };

    // What a programmed method is handed: the double (to make the objects it answers), the
    // receiver (for a constructor the new object, for a static method null) and the
    // arguments as passed.
    struct Invocation {
        JavaBridgeDouble& bridge;
        const JavaObject& self;
        const JavaArgs& args;
    };
    // Returns the method's value (nothing for void and constructors), or a failure standing
    // for a thrown exception, e.g. JavaFailure{"android.content.ActivityNotFoundException: ..."}.
    using Handler = std::function<JavaResult<JavaValue>(const Invocation&)>;

    JavaBridgeDouble();

    // --- Programming the Java side ------------------------------------------------------
    void add_class(std::string_view name);
    // Methods by "Class.method(signature)", e.g.
    // "android.content.Intent.putExtra(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;"
    // or "android.content.Intent.<init>()V"; the class is added too. Without a handler the
    // method returns the zero value of its type (false, 0, "", null).
    void on(std::string_view key, Handler handler = {});
    void on_static(std::string_view key, Handler handler = {});
    void set_static_field(std::string_view class_name, std::string_view name, const JavaType& type,
                          JavaValue value);
    // A Java object of `class_name` (which is added), e.g. the activity or a handler's result.
    JavaObject make_object(std::string_view class_name);
    void set_current_activity(JavaObject activity) { activity_ = std::move(activity); }

    // --- Reading what happened ----------------------------------------------------------
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> call_lines() const;
    void clear_calls() { calls_.clear(); }
    // The class an object of this double was made as; "" for null or another bridge's.
    std::string class_of(const JavaObject& object) const;
    // Objects of this double still held by someone (class objects included).
    int live_objects() const { return *live_; }
    // "\"text\"", "3", "3L", "true", "1.5f", "null", "android.content.Intent#2", ...
    std::string describe(const JavaValue& value) const;

  protected:
    JavaResult<JavaClass> do_find_class(const std::string& name) override;
    JavaResult<JavaObject> do_new_object(const JavaClass& cls, const std::string& signature,
                                         const JavaArgs& args) override;
    JavaResult<JavaValue> do_get_static_field(const JavaClass& cls, const std::string& name,
                                              const JavaType& type,
                                              const std::string& field_descriptor) override;
    JavaResult<JavaValue> do_call_static(const JavaClass& cls, const std::string& name,
                                         const JavaType& returns, const std::string& signature,
                                         const JavaArgs& args) override;
    JavaResult<JavaValue> do_call(const JavaObject& object, const std::string& name,
                                  const JavaType& returns, const std::string& signature,
                                  const JavaArgs& args) override;
    JavaResult<JavaObject> do_current_activity() override;

  private:
    struct Field {
        JavaType type;
        JavaValue value;
    };
    struct Method {
        bool is_static;
        Handler handler;
    };
    void program(std::string_view key, bool is_static, Handler handler);
    // Runs the programmed method, or fails as Java does when there is none.
    JavaResult<JavaValue> invoke(const std::string& class_name, const std::string& name,
                                 const std::string& signature, bool is_static,
                                 const JavaType& returns, const JavaObject& self,
                                 const JavaArgs& args);
    JavaObject make(std::string class_name, std::string names_class);
    const JavaDoubleObject* mine(const JavaObject& object) const;

    std::shared_ptr<int> live_;  // shared with the objects, which may outlive the double
    int next_id_ = 1;
    std::map<std::string, JavaObject, std::less<>> classes_;  // class objects by name
    std::map<std::string, Field, std::less<>> fields_;        // by "Class.NAME"
    std::map<std::string, Method, std::less<>> methods_;      // by "Class.method(signature)"
    JavaObject activity_;
    std::vector<Call> calls_;
};

}  // namespace platform
