#pragma once
// The pack's sounds: spoken sentences (espeak-ng piped into lame) and generated tones
// (a WAV we write, encoded by lame). The encoders run as child processes started with an
// argument list, never through a shell, several at a time.

#include <string>
#include <vector>

#include "assets/manifest.hpp"
#include "assets/voices.hpp"

namespace generator {

// One run of one or more programs, each feeding its standard output to the next. When
// `encode` is given, the WAV file `levelFile` that the pipeline wrote is levelled to
// `peak` first and then encoded by it.
struct ProcessJob {
  std::vector<std::vector<std::string>> pipeline;
  std::string what; // for the error message
  std::string levelFile;
  double peak = 0;
  std::vector<std::string> encode;
};

// The loudest sample of each kind of placeholder sound, as a share of full scale. The game
// plays every sound at full gain and the mixer adds them up, so these leave room for the
// music and the two loudest clips that can sound at once (two voices) to stay below full
// scale after encoding, with the voices clearly above the music.
constexpr double kMusicPeak = 0.06;
constexpr double kVoicePeak = 0.36;
constexpr double kEffectPeak = 0.25;

// The tones the game plays as background music rather than as effects.
bool isMusic(const std::string& path);

// Scales the samples so the loudest is `peak` of full scale. Speech is also gently
// rounded off at the top, so its quiet syllables carry over the music.
void levelSamples(std::vector<short>& samples, double peak, bool rounded);

// Reads a 16-bit PCM WAV file, levels it as above and writes it back.
bool levelWavFile(const std::string& file, double peak, std::string& error);

// The espeak-ng voice that speaks a language's words: Mandarin for Chinese, otherwise the
// language's own code (espeak-ng knows over a hundred).
std::string espeakVoice(const std::string& language);

// How a voice clip is made, kept in its folder's index: a clip is made again when its words
// or this change.
std::string voiceRecipe(const assets::LanguageVoice& voice);

// The job that makes the MP3 of one language's clip of a voice.
ProcessJob voiceJob(const assets::LanguageVoice& voice, const std::string& outFile,
                    const std::string& workFile);

// The job that makes the MP3 of a tone entry; its WAV is first written to workFile. Returns
// false and fills error when the entry cannot be turned into a job.
bool soundJob(const assets::ManifestEntry& entry, const std::string& outFile,
              const std::string& workFile, ProcessJob& job, std::string& error);

// Runs the jobs, at most `parallel` at a time. Returns the failures, one text each.
std::vector<std::string> runJobs(const std::vector<ProcessJob>& jobs, int parallel);

// The notes of a tone as 16-bit mono PCM samples at the given rate.
bool synthesizeNotes(const std::string& notes, const std::string& wave, int sampleRate,
                     std::vector<short>& samples, std::string& error);

} // namespace generator
