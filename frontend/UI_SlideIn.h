// Makes a UI panel slide in from one screen edge each time it is shown, easing a fixed
// share of the remaining way every frame; CloseWindow sends it out through the top.
// One line gives a panel the slide: panel.add_component<frontend::UI_SlideIn>();
#pragma once

#include "platform/bindings.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace frontend {

class UI_SlideIn : public platform::BoundComponent<UI_SlideIn> {
  public:
    enum SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

    SlideType slideType = FromBottom;
    platform::Ref<platform::RectTransform> rectObject;
    platform::Vector2 anchoredPosition{};  // where the panel rests
    platform::Vector2 startingPosition{};  // where it is now
    float smooth = 0.22f;                  // 0 never moves, 1 arrives at once

    static void bind(platform::BindTable& t);

    void awake() override;
    void on_enable() override { OpenWindow(); }
    void update() override;
    void OpenWindow();
    void CloseWindow();

  private:
    void place();
};

}  // namespace frontend
