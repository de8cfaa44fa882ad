#pragma once
// Draws the placeholder pictures with Cairo: shapes, colours and large labels that say
// what each thing is, so the game can be played and tested before the real art exists.

#include <string>

#include "assets/manifest.hpp"

namespace generator {

// Writes the picture of one manifest entry (a picture, or one frame of an animation) as a
// PNG file. Returns false and fills error when it cannot be written.
bool drawPicture(const assets::ManifestEntry& entry, const std::string& file, std::string& error);

// The small pictures a particle effect draws its particles with.
bool drawParticleTexture(const std::string& name, const std::string& file, std::string& error);

} // namespace generator
