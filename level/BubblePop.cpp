/*
 * Colours a cell from the MaterialController's current pair and pops it on the first trigger
 * contact. The pop plays its effects, hides the bubble and starts a routine that blends the
 * renderers from the bubble colour to the player colour. The popped flag ties the methods
 * together: it blocks a second pop, picks the colour for a repaint, and is cleared by re-arming.
 */
#include "level/BubblePop.h"

#include "level/MaterialController.h"
#include "platform/engine.h"

namespace level {

void BubblePop::start() {
    // Renderers already listed are kept; the children are searched only when the list is empty.
    if (meshRenderers.empty())
        for (platform::MeshRenderer* r :
             game_object().get_components_in_children<platform::MeshRenderer>())
            meshRenderers.emplace_back(r);
    MaterialController* mc = MaterialController::find();
    if (!mc) return;
    paint(mc->BubbleColor());
    if (particleMaterial)
        particleMaterial->set_color(platform::Material::kTintColor, mc->BubbleColor());
}

void BubblePop::on_rearm() {
    popped = false;
    if (bubble) bubble->set_active(true);
    // paint() changes only the main colour of each renderer's own copy.
    for (auto& ref : meshRenderers)
        if (platform::MeshRenderer* r = ref.get(); r && r->has_own_material())
            r->material().set_color(r->shared_material->color());
}

void BubblePop::paint(platform::Color c) {
    for (auto& r : meshRenderers)
        if (r) r->material().set_color(c);
}

void BubblePop::on_trigger_enter(platform::GameObject&) {
    // Later contacts do nothing until on_rearm clears the flag.
    if (popped) return;
    // The player may have switched vibration off in the settings.
    if (platform::engine().store().get_int(kVibrationKey, 1) != 0)
        platform::engine().device().vibrate(50, -1);
    start_routine(ColorChanger());
    if (popSound) popSound->play();
    if (popParticle) popParticle->play();
    if (bubble) bubble->set_active(false);
    if (jiggleTween) jiggleTween->play();
    popped = true;
}

platform::Routine BubblePop::ColorChanger() {
    // The pair is looked up every frame: the player may choose other colours meanwhile.
    for (float t = 0; t <= colorDuration;) {
        MaterialController* mc = MaterialController::find();
        // Without a controller the blend ends at the last colour painted.
        if (!mc) co_return;
        // With colorDuration 0.5, t = 0.1 paints a fifth of the way to the player colour.
        paint(platform::Color::lerp(mc->BubbleColor(), mc->PlayerColor(),
                                    platform::clamp01(t / colorDuration)));
        t += platform::engine().clock().delta_time();
        co_await platform::next_frame();
    }
}

void BubblePop::repaint() {
    MaterialController* mc = MaterialController::find();
    if (!mc) return;
    paint(popped ? mc->PlayerColor() : mc->BubbleColor());
    // The particles keep the bubble colour even after the pop.
    if (particleMaterial)
        particleMaterial->set_color(platform::Material::kTintColor, mc->BubbleColor());
}

}  // namespace level
