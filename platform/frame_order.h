// The order of one frame. Engine::step runs these phases in exactly this order, and the
// tests rely on it.
//
//  1. Messages  deliver queued host-to-scene messages; systems read input
//  2. Time      advance the frame clock (scaled and unscaled time, frame count)
//  3. Start     first-start calls, in creation order, for components that are enabled, on
//               active objects, and were created in an earlier frame
//  4. Physics   physics step and trigger contacts
//  5. Update    frame updates, in creation order, of started, enabled, active components
//  6. Timers    due delayed calls (skipped entirely while the time scale is 0), then routines
//  7. Render    systems draw the frame
//  8. Cleanup   end-of-frame destroys (on_disable, on_destroy, free), then a scene switch
//  9. Commit    one store transaction if anything was written during the frame
//
// A destroyed object or component gets no further calls of phases 1-7 from the moment
// destroy is requested; its on_disable / on_destroy run in phase 8.
#pragma once

namespace platform {

enum class FramePhase { Messages, Time, Start, Physics, Update, Timers, Render, Cleanup, Commit };

}  // namespace platform
