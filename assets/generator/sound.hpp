#pragma once
// The pack's sounds: spoken sentences (espeak-ng piped into lame) and generated tones
// (a WAV we write, encoded by lame). The encoders run as child processes started with an
// argument list, never through a shell, several at a time.

#include <string>
#include <vector>

#include "assets/manifest.hpp"

namespace generator {

// One run of one or more programs, each feeding its standard output to the next.
struct ProcessJob {
  std::vector<std::vector<std::string>> pipeline;
  std::string what; // for the error message
};

// The job that makes the MP3 of a voice or tone entry. A tone's WAV is first written to
// workFile. Returns false and fills error when the entry cannot be turned into a job.
bool soundJob(const assets::ManifestEntry& entry, const std::string& outFile,
              const std::string& workFile, ProcessJob& job, std::string& error);

// Runs the jobs, at most `parallel` at a time. Returns the failures, one text each.
std::vector<std::string> runJobs(const std::vector<ProcessJob>& jobs, int parallel);

// The notes of a tone as 16-bit mono PCM samples at the given rate.
bool synthesizeNotes(const std::string& notes, const std::string& wave, int sampleRate,
                     std::vector<short>& samples, std::string& error);

} // namespace generator
