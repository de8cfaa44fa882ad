/*
 * Gives the director's frame interval, or 1/60 s when that is not positive and finite.
 */
#include "engine/frame_steps.hpp"

#include "engine/director.hpp"

namespace engine {

double FrameSteps::interval() {
  const double seconds = Director::instance().animationInterval();
  return (seconds > 0 && std::isfinite(seconds)) ? seconds : 1.0 / 60;
}

} // namespace engine
