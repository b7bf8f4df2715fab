// Fits the splash logo to tall screens: on a screen more than twice as tall as wide the
// logo's rectangle loses 300 units of height, at exactly twice 200, otherwise it stays.
#pragma once

#include <memory>
#include <vector>

#include "platform/bindings.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ads {

class KorviLogoAdaptive : public platform::BoundComponent<KorviLogoAdaptive> {
  public:
    platform::Ref<platform::GameObject> FirstIn;  // the object carrying the log-in flow
    // Logo pictures: 0 for screens taller than twice their width, 1 for exactly twice.
    std::vector<std::shared_ptr<const platform::Texture>> sprites;

    static void bind(platform::BindTable& t);
    void awake() override;
    void start() override;

  private:
    void SetLogo();
    void SetLogoImage();
    float GetScreenScale();
    void ActivateFirstIn();

    platform::Ref<platform::RectTransform> logoTransform;
    platform::Ref<platform::Image> logoImage;
};

}  // namespace ads
