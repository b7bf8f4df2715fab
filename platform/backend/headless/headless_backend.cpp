// Headless backend set-up and run loop.
#include "platform/backend/headless/headless_backend.h"

namespace platform::headless {

void install(Engine& engine) {
    engine.app().set_url_opener([](const std::string&) { return true; });
}

void run(Engine& engine, const Engine::RunLimits& limits) {
    engine.run_fixed(kStep, limits);
}

}  // namespace platform::headless
