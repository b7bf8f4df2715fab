// Loads the scene at a position of the scene list on its first frame: the start-up scene
// hands over to the splash with it until the log-in flow takes that part.
#pragma once

#include "platform/component.h"

namespace frontend {

class LoadSceneOnStart : public platform::Component {
  public:
    int sceneIndex = 1;
    void start() override;
};

}  // namespace frontend
