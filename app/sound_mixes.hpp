#pragma once
// Tells the audio engine which sounds are voices and which are effects, from the asset
// manifest, so each follows the volume a parent sets for it, and which clip a spoken line is
// heard as in the game's language.

void installSoundMixes();
