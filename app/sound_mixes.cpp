/*
 * Maps each voice or music path in the manifest to its volume group and hands the table to the
 * audio engine; entries with another mix are left out.
 */
#include "app/sound_mixes.hpp"

#include <string>
#include <unordered_map>

#include "assets/manifest.hpp"
#include "engine/audio.hpp"

void installSoundMixes() {
  std::unordered_map<std::string, engine::SoundMix> mixes;
  for (const auto& entry : assets::manifest()) {
    const std::string mix = assets::soundMixOf(entry);
    if (mix == "voice")
      mixes[entry.path] = engine::SoundMix::Voice;
    else if (mix == "music")
      mixes[entry.path] = engine::SoundMix::Music;
  }
  engine::AudioEngine::instance().setEffectMixes(std::move(mixes));
}
