#pragma once
// Controls the platform adds of its own beside the parents' settings: in a page, whether the
// browser keeps the progress for sure, and a backup of it to save and load. The settings
// page says when they are to be shown; a platform without such controls sets no handler.

#include <functional>
#include <string>

namespace engine {

void setPlatformControlsHandler(std::function<void(bool shown)> handler);
void showPlatformControls(bool shown);

// The language the game speaks from now on, told to a platform that brings each language's
// voices only once a child needs them (a page); elsewhere no handler is set.
void setLanguageChosenHandler(std::function<void(const std::string& code)> handler);
void languageChosen(const std::string& code);

} // namespace engine
