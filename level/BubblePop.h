// A grass cell's cut state and look: painted in the grass colour when it starts; popped by
// the mower's touch (sound, particles, vibration, jiggle), after which it fades to the
// mower's colour. `popped` is what the completion check counts.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/render.h"

namespace level {

class BubblePop : public platform::Component {
  public:
    // Stored: 0 when the player switched the cut's vibration off (on until then).
    static constexpr const char* kVibrationKey = "Vibration";
    bool popped = false;
    platform::Ref<platform::GameObject> bubble;  // the uncut visual, hidden when popped
    platform::Ref<platform::AudioSource> popSound;
    std::shared_ptr<platform::Material> particleMaterial;  // shared by every cell
    platform::Ref<platform::ParticleSystem> popParticle;
    platform::Ref<platform::Tween> jiggleTween;
    float colorDuration = 0.3f;
    // The renderers painted in the grass colours; a template that lists them spares each
    // cell a search of its children when it starts (left empty, the search fills it).
    std::vector<platform::Ref<platform::MeshRenderer>> meshRenderers;

    void start() override;
    // Paints it again in the colours of the pair on show: the mower's once cut, else the
    // grass's.
    void repaint();
    void on_trigger_enter(platform::GameObject& other) override;
    // A cell taken up for another level: uncut, its tuft standing, drawn as built until
    // start() paints it in that level's colour.
    void on_rearm() override;
    platform::Routine ColorChanger();

  private:
    void paint(platform::Color c);
};

}  // namespace level
