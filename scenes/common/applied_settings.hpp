#pragma once
// The parents' settings put to work: the three volumes go to the audio engine
// and the child's language to the game's words at once. (The food game reads its
// language, and the play clock its limit, from the store when they need them.)

#include "store/settings.hpp"

void applySettings(const settings::ParentSettings& values);
