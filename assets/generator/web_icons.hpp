#pragma once
// The icons of the web page's app manifest: the home-screen picture of the game.

#include <string>

namespace generator {

// Writes icon-192.png and icon-512.png into the folder; false with the reason on failure.
bool drawWebIcons(const std::string& folder, std::string& error);

} // namespace generator
