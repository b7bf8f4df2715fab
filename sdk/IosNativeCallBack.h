// The native iOS side's way back into the game: it calls these methods by name through
// host-to-scene messages addressed to the object that carries this component. The object
// stays for the rest of the run once its scene has opened.
#pragma once

#include <string>

#include "platform/bindings.h"

namespace sdk {

class IosNativeCallBack : public platform::BoundComponent<IosNativeCallBack> {
  public:
    static void bind(platform::BindTable& t);
    void awake() override;

    void LogoInCallBack(const std::string& msg);  // "200" is a successful log-in
    void LogoOutCallBack(const std::string& msg);
    void ShowVideoCallBack(const std::string& msg);
    void GetUID(const std::string& msg);
};

}  // namespace sdk
