/*
 * Relays two notices, controls shown or hidden and a language code chosen, to one handler each.
 * Setting a handler replaces the last, and a notice with none set is dropped.
 */
#include "engine/platform_controls.hpp"

#include <utility>

namespace engine {
namespace {

std::function<void(bool)>& handler() {
  // Built on first call, so it exists whenever a handler is set.
  static std::function<void(bool)> shown;
  return shown;
}

std::function<void(const std::string&)>& languageHandler() {
  static std::function<void(const std::string&)> chosen;
  return chosen;
}

} // namespace

void setPlatformControlsHandler(std::function<void(bool shown)> onShown) {
  handler() = std::move(onShown);
}

void showPlatformControls(bool shown) {
  if (handler()) handler()(shown);
}

void setLanguageChosenHandler(std::function<void(const std::string& code)> onChosen) {
  languageHandler() = std::move(onChosen);
}

void languageChosen(const std::string& code) {
  if (languageHandler()) languageHandler()(code);
}

} // namespace engine
