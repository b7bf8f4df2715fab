// A corner readout of how frames go, for a developer at a window: the frame rate and the
// worst frame of the last second (FrameTiming::last_second). F3 shows and hides it. Its
// canvas sits above every other and survives scene switches; the text is refreshed a few
// times a second, so the readout itself changes the picture only that often.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/system.h"

namespace platform {

class Engine;
class GameObject;
class Text;

class FrameReadout : public System {
  public:
    // The engine's readout, added (hidden) on first use. A window backend adds it.
    static FrameReadout& of(Engine& engine);
    explicit FrameReadout(Engine& engine) : engine_(engine) {}

    static constexpr const char* kCanvasName = "FrameReadout";
    static constexpr const char* kTextName = "FrameReadoutText";
    static constexpr int kSortOrder = 1000;          // above the game's and the ads' canvases
    static constexpr double kRefreshSeconds = 0.25;  // of unscaled time

    bool shown() const { return shown_; }
    void set_shown(bool on);
    // What the readout says for the last second's frames.
    std::string reading() const;

    // Phase 1, after the input is sampled: F3 toggles; a shown readout is refreshed when due.
    void input() override;

  private:
    void build();
    void refresh();

    Engine& engine_;
    Ref<GameObject> canvas_;
    Ref<Text> text_;
    bool shown_ = false;
    double refreshed_at_ = 0;
};

}  // namespace platform
