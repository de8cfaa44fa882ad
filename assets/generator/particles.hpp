#pragma once
// Particle effects as XML property lists with the keys the engine's emitter reads.

#include <string>

#include "assets/manifest.hpp"

namespace generator {

bool writeParticleFile(const assets::ManifestEntry& entry, const std::string& file,
                       std::string& error);

} // namespace generator
