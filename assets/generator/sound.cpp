/*
 * Makes the pack's sounds, partly in this process and partly with the programs espeak-ng and lame.
 * A tone is synthesized, levelled and written as a WAV file straight away, which leaves only its
 * encoding as a job; a voice's job holds the speaking, the levelling and the encoding. The job
 * makers start nothing: runJobs launches the programs, limits how many jobs run at once and
 * returns the failures as text. A voice can be levelled only when its speech file is finished, so
 * its encoder starts as a second step after the first program has ended.
 */
#include "sound.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

// POSIX leaves this declaration to the program. It is handed on so that the child programs get the
// same environment.
extern char** environ;

namespace generator {

namespace {

// Used both to synthesize the tones and in the WAV header. If the two differed, tones would play
// at the wrong pitch and length.
constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// "C5", "F#4", "Bb3" to a frequency; false for anything else.
bool noteFrequency(const std::string& name, double& frequency) {
  // Semitones above C within one octave; the gaps of 1 after E and B are the piano's missing black
  // keys.
  static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                            {'G', 7}, {'A', 9}, {'B', 11}};
  if (name.size() < 2 || !steps.count(name[0])) return false;
  int semitone = steps.at(name[0]);
  // Where the octave digit is expected: 1 for "C5", moved on to 2 by a sharp or a flat.
  size_t at = 1;
  if (name[at] == '#')
    ++semitone, ++at;
  else if (name[at] == 'b')
    --semitone, ++at;
  // The digit must be the last character, so "C", "F#" and "C10" are all refused.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
  // MIDI numbering, where C4 is 60. A4 gives 12 * 5 + 9 = 69 and so exactly 440 Hz; "Cb4" gives
  // 59, the same note as B3.
  int midi = 12 * (name[at] - '0' + 1) + semitone;
  frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
  // Shifting puts the low byte first whatever the byte order of the machine.
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
}

bool writeWav(const std::string& file, const std::vector<short>& samples, std::string& error) {
  std::string data;
  uint32_t payload = uint32_t(samples.size() * 2);
  data += "RIFF";
  // The size that follows "RIFF" leaves out the first 8 bytes: 36 of the header remain, plus the
  // samples. One second is 22050 samples, so 44100 bytes of payload and 44136 here.
  appendLittleEndian(data, 36 + payload, 4);
  data += "WAVEfmt ";
  appendLittleEndian(data, 16, 4);
  appendLittleEndian(data, 1, 2); // PCM
  appendLittleEndian(data, 1, 2); // mono
  appendLittleEndian(data, kSampleRate, 4);
  // Bytes per second, then bytes per sample, then bits per sample; all three follow from mono
  // 16-bit sound.
  appendLittleEndian(data, kSampleRate * 2, 4);
  appendLittleEndian(data, 2, 2);
  appendLittleEndian(data, 16, 2);
  data += "data";
  appendLittleEndian(data, payload, 4);
  for (short sample : samples) appendLittleEndian(data, uint16_t(sample), 2);
  std::ofstream out(file, std::ios::binary);
  out.write(data.data(), std::streamsize(data.size()));
  // A file that could not be opened also leaves the stream failed, so one test covers both cases.
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

uint32_t readLittleEndian(const std::string& data, size_t at, int bytes) {
  uint32_t value = 0;
  // The step through uint8_t matters where char is signed: a byte of 0xff would otherwise widen to
  // all ones and spoil the higher bytes. The caller makes sure the bytes exist.
  for (int i = 0; i < bytes; ++i) value |= uint32_t(uint8_t(data[at + i])) << (8 * i);
  return value;
}

} // namespace

bool isMusic(const std::string& path) {
  // Whole paths are compared, so a music file that is renamed or added must be changed here too,
  // or it gets the peak of an effect.
  static const std::set<std::string> music = {
      "trainGame/music/bgm1.mp3", "trainGame/music/bmg2.mp3", "trainGame/music/good.mp3"};
  return music.count(path) > 0;
}

// Scales the samples so that the loudest lands on peak, a share of full scale that must not exceed
// 1 if the result is to fit a short. With rounded set, quiet parts are lifted more than loud ones.
void levelSamples(std::vector<short>& samples, double peak, bool rounded) {
  int largest = 0;
  // Widened to int first, because -32768 has no positive counterpart in a short.
  for (short sample : samples) largest = std::max(largest, std::abs(int(sample)));
  // Silence stays as it is; it would otherwise be divided by zero.
  if (largest == 0) return;
  constexpr double kDrive = 2.5; // how much quiet parts are lifted against the loudest
  for (short& sample : samples) {
    double value = double(sample) / largest;
    // Dividing by tanh(kDrive) keeps 1 at 1, so the peak still holds. A sample at 0.2 of the
    // loudest rises to about 0.47.
    if (rounded) value = std::tanh(kDrive * value) / std::tanh(kDrive);
    sample = short(std::lround(value * peak * 32767));
  }
}

// Levels a 16-bit PCM WAV file in place. Only the sample bytes change, so the header and the
// length stay as the speaking program wrote them.
bool levelWavFile(const std::string& file, double peak, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
    error = file + " is not a WAV file";
    return false;
  }
  // Walks the chunks to the samples; the speech program may leave the sizes open, so the
  // samples run to the end of the file.
  size_t at = 12;
  bool pcm16 = false;
  while (at + 8 <= data.size()) {
    std::string id = data.substr(at, 4);
    uint32_t size = readLittleEndian(data, at + 4, 4);
    // Within the chunk the format code is at byte 8 and the bits per sample at byte 22, hence the
    // 24 bytes needed. The chunk has to come before "data", where the walk stops.
    if (id == "fmt " && at + 24 <= data.size())
      pcm16 = readLittleEndian(data, at + 8, 2) == 1 && readLittleEndian(data, at + 22, 2) == 16;
    if (id == "data") break;
    // Chunks are padded to an even length: one of 16 bytes moves on by 24, one of 5 by 14.
    at += 8 + size + (size & 1);
  }
  // When no "data" chunk was found, the walk ended with fewer than 8 bytes left, which the second
  // test catches.
  if (!pcm16 || at + 8 > data.size()) {
    error = file + " holds no 16-bit samples";
    return false;
  }
  const size_t first = at + 8;
  // An odd byte at the end belongs to no sample and is written back unchanged.
  std::vector<short> samples((data.size() - first) / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = short(uint16_t(readLittleEndian(data, first + 2 * i, 2)));
  levelSamples(samples, peak, true);
  for (size_t i = 0; i < samples.size(); ++i) {
    data[first + 2 * i] = char(uint16_t(samples[i]) & 0xff);
    data[first + 2 * i + 1] = char(uint16_t(samples[i]) >> 8);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

// Reads words such as "C5/0.25" or "-/0.1", a rest, and appends their samples one after another.
// On a false result samples may already hold the notes before the bad one.
bool synthesizeNotes(const std::string& notes, const std::string& wave, int sampleRate,
                     std::vector<short>& samples, std::string& error) {
  std::istringstream words(notes);
  std::string word;
  // Position in the wave, in cycles from 0 up to 1. It carries over from note to note instead of
  // starting again.
  double phase = 0;
  while (words >> word) {
    auto slash = word.find('/');
    double seconds = 0;
    if (slash == std::string::npos || !(std::istringstream(word.substr(slash + 1)) >> seconds) ||
        seconds <= 0 || seconds > 10) {
      error = "a note is written NAME/SECONDS, not '" + word + "'";
      return false;
    }
    std::string name = word.substr(0, slash);
    double frequency = 0;
    bool rest = name == "-";
    if (!rest && !noteFrequency(name, frequency)) {
      error = "'" + name + "' is not a note";
      return false;
    }
    // Part samples are dropped: 0.25 s at 22050 is 5512 samples.
    size_t count = size_t(seconds * sampleRate);
    // Fades of 5 ms in and up to 40 ms out. The fade out takes at most 40% of a note, so a 0.05 s
    // note of 1102 samples fades over about 441 instead of 882.
    double attack = 0.005 * sampleRate, release = std::min(0.04 * sampleRate, count * 0.4);
    for (size_t i = 0; i < count; ++i) {
      double value = 0;
      if (!rest) {
        phase += frequency / sampleRate;
        phase -= std::floor(phase);
        // Any name other than these two gives a sine.
        if (wave == "square")
          value = phase < 0.5 ? 0.55 : -0.55;
        else if (wave == "triangle")
          value = 4 * std::abs(phase - 0.5) - 1;
        else
          value = std::sin(2 * kPi * phase);
        // A short fade in and out, so the notes do not click.
        double envelope = std::min({1.0, i / attack, (count - i) / std::max(1.0, release)});
        // Keeps every value within 0.6 of full scale, so the conversion to short cannot overflow.
        value *= 0.6 * envelope;
      }
      samples.push_back(short(std::lround(value * 32767)));
    }
  }
  // Reached by an empty list, and also by notes too short to fill a single sample.
  if (samples.empty()) {
    error = "a tone needs at least one note";
    return false;
  }
  return true;
}

// espeak-ng calls Mandarin "cmn"; other language codes are passed on as they are.
std::string espeakVoice(const std::string& language) { return language == "zh" ? "cmn" : language; }

namespace {

constexpr const char* kVoiceBitrate = "48";

// voiceRecipe relies on this order: the program, "-w" and the file come first, "--" and the text
// last. The "--" keeps a text that begins with a dash from being read as an option.
std::vector<std::string> speakCommand(const assets::LanguageVoice& voice,
                                      const std::string& workFile) {
  return {"espeak-ng",
          "-w",
          workFile,
          "-v",
          espeakVoice(voice.language),
          "-s",
          voice.entry->attribute("speed", "150"),
          "-p",
          voice.entry->attribute("pitch", "60"),
          "--",
          voice.text};
}

} // namespace

std::string voiceRecipe(const assets::LanguageVoice& voice) {
  // Everything that shapes the clip but its words, which the index keeps as their hash.
  std::string recipe;
  const auto speak = speakCommand(voice, "");
  // Skips the first three and the last two arguments, leaving for example "-v en -s 150 -p 60 ".
  // The work file must stay out, since its number can differ between runs and no clip would ever
  // match.
  for (size_t i = 3; i + 2 < speak.size(); ++i) recipe += speak[i] + " ";
  return recipe + "peak " + std::to_string(kVoicePeak) + " lame " + kVoiceBitrate;
}

ProcessJob voiceJob(const assets::LanguageVoice& voice, const std::string& outFile,
                    const std::string& workFile) {
  ProcessJob job;
  job.what = voice.path;
  // The speaking program writes to the work file itself, so the pipeline has one step; runJobs
  // then levels that file and runs encode.
  job.pipeline = {speakCommand(voice, workFile)};
  job.levelFile = workFile;
  job.peak = kVoicePeak;
  job.encode = {"lame", "--silent", "-m", "m", "-b", kVoiceBitrate, workFile, outFile};
  return job;
}

bool soundJob(const assets::ManifestEntry& entry, const std::string& outFile,
              const std::string& workFile, ProcessJob& job, std::string& error) {
  job.what = entry.path;
  std::vector<short> samples;
  if (!synthesizeNotes(entry.attribute("notes"), entry.attribute("wave", "sine"), kSampleRate,
                       samples, error)) {
    error = "line " + std::to_string(entry.line) + ": " + error;
    return false;
  }
  // The WAV file is written here, already levelled, so levelFile and encode are left alone and
  // runJobs has only lame to run.
  double peak = isMusic(entry.path) ? kMusicPeak : kEffectPeak;
  if (entry.attribute("wave") == "square") peak *= 0.55; // as loud to the ear as the others
  levelSamples(samples, peak, false);
  if (!writeWav(workFile, samples, error)) return false;
  job.pipeline = {{"lame", "--silent", "-m", "m", "-b", "64", workFile, outFile}};
  return true;
}

namespace {

struct Running {
  size_t job;
  // The programs not yet waited for; the job's current step is over when this is empty.
  std::vector<pid_t> pids;
  bool failed = false;
  bool encoding = false; // the levelled file's encoder, after the job's own pipeline
};

// Starts the programs of one job, each one's output going into the next one's input.
bool startPipeline(const ProcessJob& job, std::vector<pid_t>& pids, std::string& error) {
  // The read end of the pipe from the program before, or -1 for the first. This process holds it
  // only until the next program has started.
  int previousRead = -1;
  for (size_t i = 0; i < job.pipeline.size(); ++i) {
    int pipeFds[2] = {-1, -1};
    bool last = i + 1 == job.pipeline.size();
    // O_CLOEXEC keeps the pipe ends out of other children. A stray write end in one of them would
    // keep the reader waiting for an end of input that never comes.
    if (!last && pipe2(pipeFds, O_CLOEXEC) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      if (previousRead >= 0) close(previousRead);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The first program reads from /dev/null, so it can never wait for the terminal.
    if (previousRead >= 0)
      posix_spawn_file_actions_adddup2(&actions, previousRead, 0);
    else
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!last) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);

    std::vector<char*> argv;
    for (const auto& argument : job.pipeline[i])
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns the error number itself, which is why
    // strerror gets status and not errno.
    int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. An open write end here would hide the end of the output
    // from the next program.
    if (previousRead >= 0) close(previousRead);
    if (!last) close(pipeFds[1]);
    previousRead = last ? -1 : pipeFds[0];
    if (status != 0) {
      error = "cannot start " + job.pipeline[i][0] + ": " + std::strerror(status) +
              " (the set-up installs espeak-ng and lame)";
      // With the read end closed, a program already started cannot block on a full pipe. Its pid
      // stays in pids, and the caller still has to wait for it.
      if (previousRead >= 0) close(previousRead);
      return false;
    }
    pids.push_back(pid);
  }
  return true;
}

} // namespace

// Runs every job and returns one text per failure, so an empty list means success. It waits for
// any child of the process, so no other code may start or wait for children meanwhile.
std::vector<std::string> runJobs(const std::vector<ProcessJob>& jobs, int parallel) {
  std::vector<std::string> failures;
  std::vector<Running> running;
  size_t next = 0;
  while (next < jobs.size() || !running.empty()) {
    // At least one job is allowed, since a limit of 0 would loop forever without starting
    // anything.
    while (next < jobs.size() && int(running.size()) < std::max(1, parallel)) {
      Running started{next, {}};
      std::string error;
      if (!startPipeline(jobs[next], started.pids, error)) {
        failures.push_back(jobs[next].what + ": " + error);
        started.failed = true;
      }
      // A pipeline that started only in part is kept too, so that its programs are waited for.
      if (!started.pids.empty()) running.push_back(std::move(started));
      ++next;
    }
    // Nothing is left to wait for when the last jobs all failed to start; waitpid would report an
    // error.
    if (running.empty()) continue;
    int status = 0;
    pid_t done = waitpid(-1, &status, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      failures.push_back(std::string("waiting for the encoders failed: ") + std::strerror(errno));
      break;
    }
    for (size_t i = 0; i < running.size(); ++i) {
      auto& pids = running[i].pids;
      auto found = std::find(pids.begin(), pids.end(), done);
      if (found == pids.end()) continue;
      pids.erase(found);
      // A program ended by a signal counts as failed, like one with an exit code other than 0.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) running[i].failed = true;
      if (pids.empty()) {
        const ProcessJob& job = jobs[running[i].job];
        // Moved out before the erase, which shifts the later entries and leaves pids unusable.
        Running finished = std::move(running[i]);
        running.erase(running.begin() + long(i));
        if (finished.failed) {
          failures.push_back(job.what + ": encoding failed");
        } else if (!finished.encoding && !job.encode.empty()) {
          std::string error;
          Running encoder{finished.job, {}, false, true};
          // A failed levelling skips the encoder. Otherwise it takes the place just freed, so the
          // limit still holds, and its encoding mark stops it from being encoded again.
          if (!levelWavFile(job.levelFile, job.peak, error) ||
              !startPipeline(ProcessJob{{job.encode}, job.what, "", 0, {}}, encoder.pids, error))
            failures.push_back(job.what + ": " + error);
          if (!encoder.pids.empty()) running.push_back(std::move(encoder));
        }
      }
      // A pid belongs to one job only, and running has perhaps changed, so the search must end
      // here.
      break;
    }
  }
  return failures;
}

} // namespace generator
