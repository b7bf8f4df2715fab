/*
 * Schedules WaitTime on enable and cancels it on disable, so hiding the object within 1.5 s skips
 * that step. The number is kept between enables: the first logs 9, the next 8.
 */
#include "ads/RewardCd.h"

#include <cmath>
#include <sstream>

#include "platform/log.h"

namespace ads {

void RewardCd::bind(platform::BindTable& t) {
    t.bind("WaitTime", &RewardCd::WaitTime);
}

void RewardCd::awake() {
    platform::log_info("Awake");
}

void RewardCd::on_enable() {
    platform::log_info("OnEnable");
    invoke("WaitTime", 1.5f);
}

void RewardCd::on_disable() {
    platform::log_info("OnDisable");
    cancel_invoke("WaitTime");
}

void RewardCd::WaitTime() {
    _delayTimer -= 1;
    std::ostringstream line;
    line << _delayTimer;
    platform::log_info(line.str());
    if (std::abs(_delayTimer) < 0.01f) cancel_invoke("WaitTime");
}

}  // namespace ads
