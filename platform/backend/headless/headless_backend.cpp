// Headless backend set-up and run loop.
#include "platform/backend/headless/headless_backend.h"

#include "platform/log.h"

namespace platform::headless {
namespace {

// There is no frame to capture; the request stays in the device's record.
class NoCapture : public System {
  public:
    explicit NoCapture(Engine& e) : engine_(e) {}
    void render() override {
        for (const Device::Capture& c : engine_.device().take_captures())
            log_info("screen capture " + c.path + ": no renderer in headless mode");
    }

  private:
    Engine& engine_;
};

class HeadlessBackend : public Backend {
  public:
    bool begin_frame() override { return true; }
    float frame_delta() override { return kStep; }
    void end_frame() override {}
    std::optional<Texture> capture(int, std::string& error) override {
        error = "no renderer in headless mode";
        return std::nullopt;
    }
    bool draws() const override { return false; }
};

}  // namespace

void install(Engine& engine) {
    engine.app().set_url_opener([](const std::string&) { return true; });
    engine.add_system(std::make_unique<NoCapture>(engine));
}

std::unique_ptr<Backend> create(Engine& engine, const BackendOptions& options) {
    install(engine);
    engine.display().set_size(options.width, options.height);
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform::headless
