// Sound in the browser: the engine's voices mixed in software a frame at a time and queued
// on a Web Audio context as short buffers, about 60 ms ahead. Browsers start a context
// suspended until the page is touched or clicked; until then the voices advance as in a
// silent run.
#pragma once

#include <memory>

#include "platform/audio.h"

namespace platform::web {

class WebAudio {
  public:
    // Nothing when the browser has no Web Audio (one information line says so).
    static std::unique_ptr<WebAudio> open(Audio& audio);
    ~WebAudio();
    // Tops up the queue while the context runs.
    void update();

  private:
    WebAudio(Audio& audio, int rate) : audio_(audio), rate_(rate) {}
    Audio& audio_;
    int rate_;
};

}  // namespace platform::web
