/*
 * Supplies the mixer's audio device, or a silent one when openMixer fails.
 */
#include "engine/audio.hpp"
#include "mixer_audio.hpp"

namespace engine {

std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
  if (!openMixer()) return makeSilentAudioDevice();
  return std::make_unique<MixerAudioDevice>();
}

} // namespace engine
