/*
 * Carries out the bridge's lookups, constructions, field reads and calls through JNI, on whichever
 * thread asks. An operation gets the thread's environment, opens a local frame, unwraps its
 * handles, resolves an ID by name and signature, converts the arguments and makes the call, then
 * takes any pending exception before it touches the result. Objects leave as global references,
 * since local ones die with the frame. The other way, the host's messages enter through a
 * registered native function that reaches the engine by a pointer shared by all bridges: the
 * constructor sets it, the destructor clears it, and a lock guards it.
 */
#include "platform/java/jni_bridge.h"

#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace platform::jni {
namespace {

// Detaches, when the thread ends, a thread that env_for_thread attached.
struct Attachment {
    // Set only once env_for_thread has attached the thread itself. A thread that was attached
    // already keeps null here, so its end does not detach what someone else attached.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// A global reference, deleted from whichever thread lets go of the last handle.
class GlobalRef final : public JavaObjectRef {
  public:
    // Takes over `global`, which must come from NewGlobalRef. The VM is kept rather than an
    // environment, because an environment is valid on one thread only.
    GlobalRef(JavaVM* vm, jobject global) : vm_(vm), global_(global) {}
    ~GlobalRef() override {
        // The last handle may go on a thread that has not used Java before; this attaches it.
        if (JNIEnv* env = env_for_thread(vm_)) env->DeleteGlobalRef(global_);
    }
    jobject get() const { return global_; }

  private:
    JavaVM* vm_;
    jobject global_;
};

// Turns a local reference into a handle that outlives the frame and works on any thread. It
// consumes `local`, so the caller must not use it afterwards; null gives the null handle.
JavaObject keep(JavaVM* vm, JNIEnv* env, jobject local) {
    if (!local) return {};
    // The global reference comes first: with the local one gone, nothing else might keep the
    // object from being collected.
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    return JavaObject{std::make_shared<GlobalRef>(vm, global)};
}

// The JNI object behind a handle; null for Java null. `ours` is false for another bridge's.
jobject unwrap(const JavaObject& o, bool& ours) {
    // Java null counts as ours, so a null result alone does not tell null from a foreign object:
    // callers must test `ours`. The reference returned is only lent and lives as long as the
    // handle.
    ours = true;
    if (o.is_null()) return nullptr;
    const auto* g = dynamic_cast<const GlobalRef*>(o.ref());
    ours = g != nullptr;
    return g ? g->get() : nullptr;
}

// A local frame for one call: whatever the call makes locally goes when it returns.
class LocalFrame {
  public:
    // The 8 is spare room beyond what the caller counts: a do_call with two arguments asks for 4
    // and gets a frame for 12. When the push fails, an exception is pending and there is no frame
    // to pop.
    LocalFrame(JNIEnv* env, size_t refs)
        : env_(env), pushed_(env->PushLocalFrame(static_cast<jint>(refs + 8)) == 0) {}
    ~LocalFrame() {
        // Null means no local reference is carried out of the frame. Results are already global
        // references or copied text by then, since a return expression is evaluated before this
        // destructor runs.
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    // A copy would pop the same frame twice.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_;
};

std::string no_env_text() {
    return "no Java environment for this thread";
}

// Converts the arguments into `out`, making local strings in the current frame.
JavaResult<bool> to_jvalues(JNIEnv* env, const JavaArgs& args, std::vector<jvalue>& out) {
    // Needs an open LocalFrame, which frees the strings made here, and on failure leaves no
    // exception pending. Each value must hold the type its declared kind calls for, or std::get
    // throws.
    out.resize(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaValue& v = args[i].value;
        jvalue& j = out[i];
        // Clears the whole union, so a narrower member such as the boolean leaves no stray bytes
        // beside it.
        j.j = 0;
        switch (args[i].declared.kind) {
            case JavaType::Kind::Boolean:
                j.z = std::get<bool>(v) ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaType::Kind::Int:
                j.i = std::get<int32_t>(v);
                break;
            case JavaType::Kind::Long:
                j.j = std::get<int64_t>(v);
                break;
            case JavaType::Kind::Float:
                j.f = std::get<float>(v);
                break;
            case JavaType::Kind::Double:
                j.d = std::get<double>(v);
                break;
            case JavaType::Kind::String:
            case JavaType::Kind::Object:
                // Text is accepted for a declared object too, which suits a parameter such as
                // CharSequence; a declared string may likewise be given as a handle, including
                // Java null.
                if (const auto* text = std::get_if<std::string>(&v)) {
                    j.l = new_string(env, *text);
                    if (!j.l) {
                        // A null string means NewString left an exception pending, and it must be
                        // cleared before further JNI calls. Positions count from 1, so a failure
                        // at index 1 reads "argument 2".
                        std::string why = take_exception(env);
                        return JavaFailure{"argument " + std::to_string(i + 1) + ": " + why};
                    }
                } else {
                    bool ours = true;
                    // This is the handle's own global reference, not a new one, so nobody deletes
                    // it after the call; the arguments keep it alive meanwhile.
                    j.l = unwrap(std::get<JavaObject>(v), ours);
                    if (!ours)
                        return JavaFailure{"argument " + std::to_string(i + 1) +
                                           " is an object of another bridge"};
                }
                break;
            case JavaType::Kind::Void:
                return JavaFailure{"argument " + std::to_string(i + 1) + " is declared void"};
        }
    }
    return true;
}

// The value of a call or field that gave `raw` (only the member of `returns`' kind is read).
JavaResult<JavaValue> from_jvalue(JavaVM* vm, JNIEnv* env, const JavaType& returns, jvalue raw) {
    // Call it only after take_exception found nothing, and inside the frame that holds raw.l:
    // after an exception `raw` means nothing, and the reference calls below are not allowed.
    switch (returns.kind) {
        case JavaType::Kind::Void:
            return JavaValue{};
        case JavaType::Kind::Boolean:
            return JavaValue{raw.z == JNI_TRUE};
        case JavaType::Kind::Int:
            return JavaValue{static_cast<int32_t>(raw.i)};
        case JavaType::Kind::Long:
            return JavaValue{static_cast<int64_t>(raw.j)};
        case JavaType::Kind::Float:
            return JavaValue{static_cast<float>(raw.f)};
        case JavaType::Kind::Double:
            return JavaValue{static_cast<double>(raw.d)};
        case JavaType::Kind::String: {
            // A null string comes back as a null object, not as "", so callers can tell the two
            // apart. A result declared as a string can therefore hold either alternative.
            if (!raw.l) return JavaValue{JavaObject{}};
            std::string text = to_utf8(env, static_cast<jstring>(raw.l));
            env->DeleteLocalRef(raw.l);
            return JavaValue{std::move(text)};
        }
        case JavaType::Kind::Object:
            return JavaValue{keep(vm, env, raw.l)};
    }
    return JavaFailure{"unknown result type"};
}

// One method call of the declared result type; `object` null for a static call.
jvalue invoke(JNIEnv* env, jclass cls, jobject object, jmethodID m, const JavaType& returns,
              const jvalue* args) {
    // An exception thrown by the method is still pending on return; the caller must take it before
    // it uses the result. For void the result stays zero.
    jvalue r;
    r.j = 0;
    // The receiver alone picks the form, so an instance call must arrive with a non-null `object`.
    const bool st = object == nullptr;
    switch (returns.kind) {
        case JavaType::Kind::Void:
            st ? env->CallStaticVoidMethodA(cls, m, args) : env->CallVoidMethodA(object, m, args);
            break;
        case JavaType::Kind::Boolean:
            r.z = st ? env->CallStaticBooleanMethodA(cls, m, args)
                     : env->CallBooleanMethodA(object, m, args);
            break;
        case JavaType::Kind::Int:
            r.i =
                st ? env->CallStaticIntMethodA(cls, m, args) : env->CallIntMethodA(object, m, args);
            break;
        case JavaType::Kind::Long:
            r.j = st ? env->CallStaticLongMethodA(cls, m, args)
                     : env->CallLongMethodA(object, m, args);
            break;
        case JavaType::Kind::Float:
            r.f = st ? env->CallStaticFloatMethodA(cls, m, args)
                     : env->CallFloatMethodA(object, m, args);
            break;
        case JavaType::Kind::Double:
            r.d = st ? env->CallStaticDoubleMethodA(cls, m, args)
                     : env->CallDoubleMethodA(object, m, args);
            break;
        case JavaType::Kind::String:
        case JavaType::Kind::Object:
            // JNI has no call form for strings; they come back as objects, and from_jvalue casts
            // them by the declared kind.
            r.l = st ? env->CallStaticObjectMethodA(cls, m, args)
                     : env->CallObjectMethodA(object, m, args);
            break;
    }
    return r;
}

// The getter must match the field's real type. The ID was looked up with the field's descriptor,
// so `type` and that descriptor have to agree.
jvalue read_static(JNIEnv* env, jclass cls, jfieldID f, const JavaType& type) {
    jvalue r;
    r.j = 0;
    switch (type.kind) {
        case JavaType::Kind::Boolean:
            r.z = env->GetStaticBooleanField(cls, f);
            break;
        case JavaType::Kind::Int:
            r.i = env->GetStaticIntField(cls, f);
            break;
        case JavaType::Kind::Long:
            r.j = env->GetStaticLongField(cls, f);
            break;
        case JavaType::Kind::Float:
            r.f = env->GetStaticFloatField(cls, f);
            break;
        case JavaType::Kind::Double:
            r.d = env->GetStaticDoubleField(cls, f);
            break;
        case JavaType::Kind::String:
        case JavaType::Kind::Object:
            r.l = env->GetStaticObjectField(cls, f);
            break;
        case JavaType::Kind::Void:
            break;
    }
    return r;
}

// Where the host's messages go. The native entry point may run on any thread, at any time,
// so the engine is reached only under this lock, and only while its bridge lives.
std::mutex g_target_lock;
// The most recently built bridge decides where messages go; null means they are dropped.
Engine* g_target = nullptr;

// Registered for a static method, hence the class parameter, which is not needed. A missing object
// or method name drops the message, while a missing text becomes "".
void JNICALL deliver_message(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
    if (!object || !method) {
        log_error("host message dropped: no object or method name");
        return;
    }
    HostMessage m{to_utf8(env, object), to_utf8(env, method), text ? to_utf8(env, text) : ""};
    // The strings are converted before the lock is taken, to hold it briefly. It is kept through
    // post_message because ~JniBridge waits on it, so the bridge cannot finish closing halfway
    // through a delivery. The mutex is not recursive: post_message must not create or destroy a
    // bridge on this thread.
    std::lock_guard lock(g_target_lock);
    if (!g_target) {
        log_error("host message to \"" + m.object + "\" dropped: the game is not running");
        return;
    }
    g_target->post_message(std::move(m));
}

}  // namespace

JNIEnv* env_for_thread(JavaVM* vm) {
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; other answers, such as an unsupported
    // version, are final.
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs how{JNI_VERSION_1_6, const_cast<char*>("mowmaze native"), nullptr};
    if (vm->AttachCurrentThread(&env, &how) != JNI_OK) return nullptr;
    // Marks the thread for detaching only after the attach succeeded. Later calls on this thread
    // find the environment through GetEnv and never get here.
    t_attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which encodes NUL and
// characters beyond U+FFFF differently. Returns null with an exception pending when the string
// cannot be made.
jstring new_string(JNIEnv* env, std::string_view utf8) {
    std::u16string units;
    // An upper bound for valid text: a sequence never gives more units than it has bytes, e.g.
    // four bytes give two units.
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // Moves `i` past what it read; the loop has no step of its own.
        uint32_t cp = utf8::next(utf8, i);
        if (cp == utf8::kInvalid) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair. For U+1F600 the rest is 0xF600: its upper bits 0x3D
            // give 0xD83D and its lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

// `s` must not be null. The units are copied out, so there is nothing to release, and the length
// is explicit, so embedded NULs survive.
std::string to_utf8(JNIEnv* env, jstring s) {
    const jsize n = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    out.reserve(units.size());
    // Appends one code point in one to four bytes. U+20AC takes three: 0xE0 | 2, 0x80 | 2 and 0x80
    // | 0x2C, that is E2 82 AC.
    auto put = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a pair back together: for D83D DE00, 0x10000 + (0x3D << 10) + 0x200 is
            // 0x1F600. The extra step then skips the low half, which would otherwise be read as a
            // lone surrogate.
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);  // a lone surrogate is no character
        } else {
            put(u);
        }
    }
    return out;
}

std::string take_exception(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    // Must come before the calls below, since JNI allows very few functions while an exception is
    // pending.
    env->ExceptionClear();
    // Callers read "" as success, so an exception that cannot describe itself still needs some
    // text. This one stays when toString is not found, throws or returns null.
    std::string text = "a Java exception whose text could not be read";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID to_string = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (to_string) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, to_string));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s) {
            text = to_utf8(env, s);
            env->DeleteLocalRef(s);
        }
    } else {
        env->ExceptionClear();
    }
    // Deleted by hand because the constructor calls this with no LocalFrame open.
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    return text;
}

// Failing to find the player class or to register the native method is only logged: messages from
// the host are lost, but calls into Java still work.
JniBridge::JniBridge(JavaVM* vm, Engine& messages_to, jobject class_loader)
    : vm_(vm), messages_to_(&messages_to) {
    JNIEnv* env = env_for_thread(vm_);
    MM_CHECK(env, "the Java bridge needs an environment on the main thread");
    // Has to precede find_class, which goes through the loader when there is one. keep deletes the
    // local reference it is given, so it gets a fresh one and the caller's stays valid.
    if (class_loader) class_loader_ = keep(vm_, env, env->NewLocalRef(class_loader));
    {
        std::lock_guard lock(g_target_lock);
        // Set before the native method is registered, so even the first message finds its engine.
        g_target = &messages_to;
    }
    JavaResult<JavaClass> player = find_class(java::kPlayerClass);
    if (!player) {
        log_error("the host cannot send messages: " + player.error());
        return;
    }
    bool ours = true;
    auto cls = static_cast<jclass>(unwrap(player.value().object, ours));
    // Name and signature must match the Java declaration exactly. The casts are there because JNI
    // declares these fields as non-const.
    JNINativeMethod natives[] = {{const_cast<char*>(kDeliverMethod),
                                  const_cast<char*>(kDeliverSignature),
                                  reinterpret_cast<void*>(&deliver_message)}};
    if (env->RegisterNatives(cls, natives, 1) != JNI_OK)
        log_error("the host cannot send messages: " + take_exception(env));
}

// The native method stays registered after this; a message that comes later finds no target and is
// dropped. The lock also waits for a delivery in progress.
JniBridge::~JniBridge() {
    std::lock_guard lock(g_target_lock);
    if (g_target == messages_to_) g_target = nullptr;  // a later bridge may have taken over
}

JavaResult<JavaClass> JniBridge::do_find_class(const std::string& name) {
    // A known class needs no environment, and its global reference serves every thread. Only
    // successes are stored, so a class that was not found is looked up again next time.
    if (auto it = classes_.find(name); it != classes_.end()) return JavaClass{name, it->second};
    JNIEnv* env = env_for_thread(vm_);
    if (!env) return JavaFailure{no_env_text()};
    LocalFrame frame(env, 2);
    if (!frame.pushed()) return JavaFailure{take_exception(env)};
    jobject cls = nullptr;
    if (class_loader_) {
        bool ours = true;
        jobject loader = unwrap(class_loader_, ours);
        jclass loader_class = env->GetObjectClass(loader);
        jmethodID load =
            env->GetMethodID(loader_class, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // loadClass takes the dotted name, e.g. android.view.View, where FindClass wants
        // android/view/View. Each step runs only if the one before gave a result, because a failed
        // one leaves an exception pending; the single check below covers them all.
        jstring dotted = load ? new_string(env, name) : nullptr;
        if (dotted) cls = env->CallObjectMethod(loader, load, dotted);
    } else {
        cls = env->FindClass(java::internal_name(name).c_str());
    }
    if (std::string thrown = take_exception(env); !thrown.empty()) return JavaFailure{thrown};
    if (!cls) return JavaFailure{"class not found: " + name};
    JavaObject kept = keep(vm_, env, cls);
    classes_.emplace(name, kept);
    return JavaClass{name, kept};
}

JavaResult<JavaObject> JniBridge::do_new_object(const JavaClass& cls, const std::string& signature,
                                                const JavaArgs& args) {
    JNIEnv* env = env_for_thread(vm_);
    if (!env) return JavaFailure{no_env_text()};
    LocalFrame frame(env, args.size() + 1);
    if (!frame.pushed()) return JavaFailure{take_exception(env)};
    bool ours = true;
    auto c = static_cast<jclass>(unwrap(cls.object, ours));
    if (!ours) return JavaFailure{"new " + cls.name + ": a class of another bridge"};
    // "<init>" is JNI's name for constructors, and the signature picks the overload. A null ID
    // comes with a pending exception, which becomes the failure text.
    jmethodID ctor = env->GetMethodID(c, "<init>", signature.c_str());
    if (!ctor) return JavaFailure{take_exception(env)};
    std::vector<jvalue> values;
    if (JavaResult<bool> converted = to_jvalues(env, args, values); !converted)
        return JavaFailure{"new " + cls.name + ": " + converted.error()};
    jobject made = env->NewObjectA(c, ctor, values.data());
    // Has to come before keep, which makes JNI calls that are not allowed while an exception is
    // pending.
    if (std::string thrown = take_exception(env); !thrown.empty()) return JavaFailure{thrown};
    return keep(vm_, env, made);
}

JavaResult<JavaValue> JniBridge::do_get_static_field(const JavaClass& cls, const std::string& name,
                                                     const JavaType& type,
                                                     const std::string& field_descriptor) {
    JNIEnv* env = env_for_thread(vm_);
    if (!env) return JavaFailure{no_env_text()};
    LocalFrame frame(env, 1);
    if (!frame.pushed()) return JavaFailure{take_exception(env)};
    bool ours = true;
    auto c = static_cast<jclass>(unwrap(cls.object, ours));
    if (!ours) return JavaFailure{cls.name + "." + name + ": a class of another bridge"};
    // This lookup can run the class's static initializer, so a failure here may be an exception
    // from Java code and not just a missing field.
    jfieldID f = env->GetStaticFieldID(c, name.c_str(), field_descriptor.c_str());
    if (!f) return JavaFailure{take_exception(env)};
    jvalue raw = read_static(env, c, f, type);
    if (std::string thrown = take_exception(env); !thrown.empty()) return JavaFailure{thrown};
    return from_jvalue(vm_, env, type, raw);
}

JavaResult<JavaValue> JniBridge::do_call_static(const JavaClass& cls, const std::string& name,
                                                const JavaType& returns,
                                                const std::string& signature,
                                                const JavaArgs& args) {
    JNIEnv* env = env_for_thread(vm_);
    if (!env) return JavaFailure{no_env_text()};
    LocalFrame frame(env, args.size() + 1);
    if (!frame.pushed()) return JavaFailure{take_exception(env)};
    bool ours = true;
    auto c = static_cast<jclass>(unwrap(cls.object, ours));
    if (!ours) return JavaFailure{cls.name + "." + name + ": a class of another bridge"};
    jmethodID m = env->GetStaticMethodID(c, name.c_str(), signature.c_str());
    if (!m) return JavaFailure{take_exception(env)};
    std::vector<jvalue> values;
    if (JavaResult<bool> converted = to_jvalues(env, args, values); !converted)
        return JavaFailure{cls.name + "." + name + ": " + converted.error()};
    // The null receiver selects the static form. Without arguments `values` is empty and its data
    // is not read.
    jvalue raw = invoke(env, c, nullptr, m, returns, values.data());
    if (std::string thrown = take_exception(env); !thrown.empty()) return JavaFailure{thrown};
    return from_jvalue(vm_, env, returns, raw);
}

JavaResult<JavaValue> JniBridge::do_call(const JavaObject& object, const std::string& name,
                                         const JavaType& returns, const std::string& signature,
                                         const JavaArgs& args) {
    JNIEnv* env = env_for_thread(vm_);
    if (!env) return JavaFailure{no_env_text()};
    LocalFrame frame(env, args.size() + 2);
    if (!frame.pushed()) return JavaFailure{take_exception(env)};
    bool ours = true;
    // Java null passes the `ours` test, so `object` must already be non-null: GetObjectClass does
    // not accept null.
    jobject self = unwrap(object, ours);
    if (!ours) return JavaFailure{name + ": called on an object of another bridge"};
    // The lookup starts from the object's runtime class, which also finds inherited methods, so
    // callers need not name a class.
    jclass c = env->GetObjectClass(self);
    jmethodID m = env->GetMethodID(c, name.c_str(), signature.c_str());
    if (!m) return JavaFailure{take_exception(env)};
    std::vector<jvalue> values;
    if (JavaResult<bool> converted = to_jvalues(env, args, values); !converted)
        return JavaFailure{name + ": " + converted.error()};
    jvalue raw = invoke(env, c, self, m, returns, values.data());
    if (std::string thrown = take_exception(env); !thrown.empty()) return JavaFailure{thrown};
    return from_jvalue(vm_, env, returns, raw);
}

// The field is read anew on each request, so the answer follows when the host puts another
// activity there.
JavaResult<JavaObject> JniBridge::do_current_activity() {
    JavaResult<JavaClass> player = find_class(java::kPlayerClass);
    if (!player) return JavaFailure{player.error()};
    JavaResult<JavaValue> activity = get_static_field(player.value(), java::kCurrentActivityField,
                                                      java::object(java::kActivityClass));
    if (!activity) return JavaFailure{activity.error()};
    JavaObject a = std::get<JavaObject>(activity.value());
    // Turned into a failure so that a successful answer can be called on without a null check, as
    // window_safe_insets does.
    if (a.is_null())
        return JavaFailure{std::string("no activity: ") + java::kPlayerClass + "." +
                           java::kCurrentActivityField + " is null"};
    return a;
}

}  // namespace platform::jni
