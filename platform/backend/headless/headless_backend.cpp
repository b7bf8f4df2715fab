// Headless backend set-up and run loop.
#include "platform/backend/headless/headless_backend.h"

#include "platform/check.h"
#include "platform/log.h"

namespace platform::headless {
namespace {

// There is no frame to capture; the request stays in the device's record.
class NoCapture : public System {
  public:
    explicit NoCapture(Engine& e) : engine_(e) {}
    // Takes the requests during the engine's step, which is why the backend's end_frame has
    // nothing left to do.
    void render() override {
        for (const Device::Capture& c : engine_.device().take_captures())
            log_info("screen capture " + c.path + ": no renderer in headless mode");
    }

  private:
    Engine& engine_;
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(float step) : step_(step) {}
    // Never ends the run by itself; with no window to close, the caller has to decide when to
    // stop.
    bool begin_frame() override { return true; }
    float frame_delta() override { return step_; }
    void end_frame() override {}
    std::optional<Texture> capture(int, std::string& error) override {
        error = "no renderer in headless mode";
        return std::nullopt;
    }
    bool draws() const override { return false; }

  private:
    float step_;
};

}  // namespace

void install(Engine& engine) {
    // Answering true makes open_url report success; the URL is already in the application's own
    // list before the opener is called.
    engine.app().set_url_opener([](const std::string&) { return true; });
    engine.add_system(std::make_unique<NoCapture>(engine));
}

std::unique_ptr<Backend> open(Engine& engine, const BackendOptions& options, std::string& error) {
    // Checked before install, so a refused rate leaves the engine unchanged. It also keeps zero
    // out of the division below.
    if (options.hz < kMinHz || options.hz > kMaxHz) {
        error = "the step rate " + std::to_string(options.hz) + " is outside " +
                std::to_string(kMinHz) + " to " + std::to_string(kMaxHz);
        return nullptr;
    }
    install(engine);
    engine.display().set_size(options.width, options.height);
    // The step stays the same for the whole run: 10 steps a second give 0.1 seconds each, 1000
    // give 0.001.
    return std::make_unique<HeadlessBackend>(1.0f / static_cast<float>(options.hz));
}

}  // namespace platform::headless
