/*
 * Passes a show-or-hide flag on to one stored callback; registering again replaces it, and with
 * none set the call does nothing.
 */
#include "engine/platform_controls.hpp"

#include <utility>

namespace engine {
namespace {

std::function<void(bool)>& handler() {
  static std::function<void(bool)> shown;
  return shown;
}

} // namespace

void setPlatformControlsHandler(std::function<void(bool shown)> onShown) {
  handler() = std::move(onShown);
}

void showPlatformControls(bool shown) {
  if (handler()) handler()(shown);
}

} // namespace engine
