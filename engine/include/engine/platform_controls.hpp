#pragma once
// Controls the platform adds of its own beside the parents' settings: in a page, whether the
// browser keeps the progress for sure, and a backup of it to save and load. The settings
// page says when they are to be shown; a platform without such controls sets no handler.

#include <functional>

namespace engine {

void setPlatformControlsHandler(std::function<void(bool shown)> handler);
void showPlatformControls(bool shown);

} // namespace engine
