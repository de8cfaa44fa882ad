#pragma once
// A scene of the registry by its name in a test's name.

#include <ostream>

#include "app/scene_names.hpp"

inline void PrintTo(const NamedScene& scene, std::ostream* out) { *out << scene.shortName; }
