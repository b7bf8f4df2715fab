/*
 * Asks the engine for the identifier and logs it through KorviManager, whose Instance() creates
 * the manager when needed.
 */
#include "ads/KorviAndroidPackage.h"

#include "ads/KorviManager.h"
#include "platform/engine.h"

namespace ads {

std::string KorviAndroidPackage::KorviGetPackageName() {
    std::string id = platform::engine().app().package_identifier();
    KorviManager::Instance().Log("获取app包名：" + id);
    return id;
}

}  // namespace ads
