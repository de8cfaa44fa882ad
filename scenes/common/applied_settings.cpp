#include "scenes/common/applied_settings.hpp"

#include "engine/audio.hpp"
#include "engine/platform_controls.hpp"
#include "words/words.hpp"

void applySettings(const settings::ParentSettings& values) {
  auto& audio = engine::AudioEngine::instance();
  audio.setMixVolume(engine::SoundMix::Music, static_cast<float>(values.musicVolume) / 100);
  audio.setMixVolume(engine::SoundMix::Voice, static_cast<float>(values.voiceVolume) / 100);
  audio.setMixVolume(engine::SoundMix::Effect, static_cast<float>(values.effectVolume) / 100);
  // The child's language, or the device's when none is chosen (or the chosen one is gone).
  const std::string chosen = words::languageOfNumber(values.language);
  if (chosen.empty() || !words::setLanguage(chosen)) words::setLanguage(words::deviceLanguage());
  engine::languageChosen(words::language());
}
