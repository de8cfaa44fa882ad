#pragma once
// Tells the audio engine which sounds are voices and which are effects, from the asset
// manifest, so each follows the volume a parent sets for it.

void installSoundMixes();
