#include "app/sound_mixes.hpp"

#include <string>
#include <unordered_map>

#include "assets/manifest.hpp"
#include "assets/voices.hpp"
#include "engine/audio.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

void installSoundMixes() {
  std::unordered_map<std::string, engine::SoundMix> mixes;
  for (const auto& entry : assets::manifest()) {
    const std::string mix = assets::soundMixOf(entry);
    if (mix == "voice") {
      mixes[entry.path] = engine::SoundMix::Voice;
      // Asked for in a language's folder (the food game's second language), still a voice.
      for (const std::string& language : words::languages())
        mixes[assets::clipIn(entry.path, language)] = engine::SoundMix::Voice;
    } else if (mix == "music")
      mixes[entry.path] = engine::SoundMix::Music;
  }
  auto& audio = engine::AudioEngine::instance();
  audio.setEffectMixes(std::move(mixes));
  // A spoken line is heard in the game's language where the art has its clip.
  audio.setHeardAs([](const std::string& path) {
    return assets::heardClip(path, words::language(), words::builtIn());
  });
}
