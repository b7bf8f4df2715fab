/*
 * Holds the single SDK implementation of the current run and picks its kind. StartRun records the
 * kind and drops the old object together with the handlers subscribed on it, and the next Instance
 * call builds the matching implementation. A reference kept from before StartRun dangles
 * afterwards, so the object must be fetched anew and the slots filled again once a run has
 * started.
 */
#include "sdk/VeskSDKInterface.h"

#include "sdk/SDKInterfaceAndroid.h"
#include "sdk/SDKInterfaceDefault.h"
#include "sdk/SDKInterfaceIOS.h"

namespace sdk {

namespace {

// An iOS build always talks to the iOS plugin and an Android build to its host activity;
// every other build uses what the run chose.
#if defined(__APPLE__) && defined(MOWMAZE_TARGET_IOS)
constexpr bool kTargetFixed = true;
constexpr SdkKind kTargetKind = SdkKind::IOS;
#elif defined(__ANDROID__)
constexpr bool kTargetFixed = true;
constexpr SdkKind kTargetKind = SdkKind::Android;
#else
constexpr bool kTargetFixed = false;
constexpr SdkKind kTargetKind = SdkKind::Editor;
#endif

SdkKind run_kind = kTargetKind;
std::unique_ptr<VeskSDKInterface> instance;

}  // namespace

std::string_view sdk_kind_name(SdkKind kind) {
    switch (kind) {
        case SdkKind::Editor:
            return "editor";
        case SdkKind::IOS:
            return "ios";
        case SdkKind::Android:
            return "android";
    }
    return "?";
}

VeskSDKInterface& VeskSDKInterface::Instance() {
    if (!instance) {
        if (run_kind == SdkKind::IOS)
            instance = std::make_unique<SDKInterfaceIOS>();
        else if (run_kind == SdkKind::Android)
            instance = std::make_unique<SDKInterfaceAndroid>();
        else
            instance = std::make_unique<SDKInterfaceDefault>();
    }
    return *instance;
}

void VeskSDKInterface::StartRun(SdkKind kind) {
    // A fixed target ignores the argument: StartRun(SdkKind::Editor) on an Android build still
    // leaves Android in run_kind.
    run_kind = kTargetFixed ? kTargetKind : kind;
    instance.reset();
}

SdkKind VeskSDKInterface::Kind() {
    return run_kind;
}

bool VeskSDKInterface::ChosenPerRun() {
    return !kTargetFixed;
}

}  // namespace sdk
