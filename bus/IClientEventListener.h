// What a listener of the client event bus implements. The payload is an array of arbitrary
// values; every listener of one dispatch receives the very same array.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "bus/ClientEventType.h"

namespace bus {

using EventParams = std::vector<std::any>;

class IClientEventListener {
  public:
    virtual ~IClientEventListener() = default;
    virtual void OnClientEventHandler(ClientEventType type, const EventParams& param) = 0;
};

}  // namespace bus
