#include "engine/picture_decoder.hpp"

#include "engine/picture_limits.hpp"
#include "engine/png_pixels.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

// Leaves cores to the main thread and to the rest of the machine.
constexpr unsigned kMostWorkers = 3;

// A file as it was when it was decoded: the same size and time of change, the same pictures.
struct FileStamp {
  off_t bytes = -1;
  timespec modified{};
  bool operator==(const FileStamp& other) const {
    return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileStamp stampOf(const std::string& fullPath) {
  struct stat info {};
  if (stat(fullPath.c_str(), &info) != 0) return {};
  return {info.st_size, info.st_mtim};
}

// How many pictures still on their way are looked for after a frame.
constexpr size_t kAbsentLooksPerFrame = 16;

bool isAbsent(const std::string& fullPath) {
  struct stat info {};
  return stat(fullPath.c_str(), &info) != 0 && errno == ENOENT;
}

struct Decoded {
  SDL_Surface* surface = nullptr;
  Texture::Spans spans;
  std::string error;
  FileStamp stamp;
  bool absent = false; // no file at all (yet): a page's art may still be arriving
};

// The one pixel format every picture is kept in, whatever the file held, with its tiles
// already sorted into see-through and opaque ones: both off the main thread where there are
// workers, so a switch frame only wraps what is ready.
Decoded decode(const std::string& fullPath) {
  Decoded result;
  result.stamp = stampOf(fullPath);
  if (result.error = pictureProblem(fullPath); !result.error.empty()) {
    result.absent = isAbsent(fullPath);
    return result;
  }
  SDL_Surface* loaded = decodePngQuickly(fullPath);
  if (!loaded) loaded = IMG_Load(fullPath.c_str());
  if (!loaded) {
    result.error = IMG_GetError();
    return result;
  }
  // A picture with its own alpha usually comes in that format already: kept as it is, rather
  // than copied into a fresh surface (a tenth of a large picture's decode).
  if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) {
    result.surface = loaded;
  } else {
    result.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  if (!result.surface) {
    result.error = SDL_GetError();
    return result;
  }
  result.spans = Texture::spansOf(result.surface);
  return result;
}

size_t fileBytes(const std::string& fullPath) {
  struct stat info {};
  return stat(fullPath.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

// Set once the decoder is gone, at the program's end: textures let go after it ask nothing more.
std::atomic<bool> decoderGone{false};

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

size_t bytesOf(const SDL_Surface* surface) {
  return surface ? static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h) : 0;
}

} // namespace

struct PictureDecoder::State {
  enum class Status { Queued, Decoding, Done };
  struct Entry {
    Status status = Status::Queued;
    SDL_Surface* surface = nullptr; // our reference; every texture made from it holds its own
    Texture::Spans spans;
    // Made ahead in a frame's spare time for a renderer; handed to the first texture made
    // from the picture. Main thread only.
    SDL_Texture* uploaded = nullptr;
    SDL_Renderer* uploadedFor = nullptr;
    std::string error;
    size_t bytes = 0;
    uint64_t lastUse = 0;
  };

  // Everything below is guarded by the mutex. Surfaces are only ever freed and handed out on
  // the main thread (SDL's reference count is not atomic); workers only decode.
  mutable std::mutex mutex;
  std::condition_variable work, finished;
  std::map<std::string, Entry> entries;
  std::deque<std::string> queue;
  // Queued pictures a texture already waits for, the largest first (a scene is whole soonest
  // when no worker is left with a large picture at the end), by their expected bytes: the
  // workers take these first (each is in `queue` too, and skipped there once taken).
  std::deque<std::pair<size_t, std::string>> urgent;
  std::set<std::string> wanted;
  std::map<std::string, std::vector<std::string>> learnt; // key: pictures in the order loaded
  std::map<std::string, std::set<std::string>> learntSet;
  std::map<std::string, size_t> sizes;     // bytes of every picture decoded so far, by path
  std::map<std::string, size_t> announced; // bytes expected of pictures not decoded yet
  // Pictures that decoded fine: their size, and the file as it was then.
  struct Good {
    int width = 0, height = 0;
    FileStamp stamp;
  };
  std::map<std::string, Good> good;
  std::multiset<std::string> waiting; // pictures textures wait for (waitsForPixels)
  // Wanted pictures the workers found no room for, in the order they were queued.
  std::vector<std::string> deferred;
  // Wanted pictures whose file was not there when their turn came (a page streams the rest of
  // its art in after the first frame): queued again once the file is there.
  std::vector<std::string> absent;
  std::string currentKey;
  size_t budget = kDefaultBudgetBytes;
  size_t held = 0;
  size_t underway = 0; // expected bytes of the pictures the workers are decoding
  size_t onDemand = 0;
  size_t decodes = 0;
  size_t slicedDecodes = 0;
  bool texturesWaitForSlices = false;
  size_t uploads = 0;
  // What decoding a byte of a file has cost on the main thread so far, to guess what the next
  // picture will cost before starting it; a first guess until one has been measured.
  double secondsPerFileByte = 20e-9;
  uint64_t clock = 0;
  bool stopping = false;
  std::vector<std::thread> workers;

  void workerLoop() {
    std::unique_lock lock(mutex);
    while (true) {
      work.wait(lock, [this] { return stopping || !queue.empty() || !urgent.empty(); });
      if (stopping) {
#if SDL_VERSION_ATLEAST(2, 0, 16)
        // SDL keeps an error text for each thread; this one's goes with it.
        SDL_TLSCleanup();
#endif
        return;
      }
      std::string path;
      if (urgent.empty()) {
        path = queue.front();
        queue.pop_front();
      } else {
        path = urgent.front().second;
        urgent.pop_front();
      }
      auto found = entries.find(path);
      if (found == entries.end() || found->second.status != Status::Queued) continue;
      const size_t expected = expectedBytes(path);
      // A picture a texture waits for takes its memory anyway, decoded here or when drawn,
      // whichever list it is reached through first.
      if (!waiting.count(path) && held + underway + expected > budget) {
        // No room ahead: the picture is decoded when it is loaded, unless room is made first.
        entries.erase(found);
        if (wanted.count(path) &&
            std::find(deferred.begin(), deferred.end(), path) == deferred.end())
          deferred.push_back(path);
        finished.notify_all();
        continue;
      }
      found->second.status = Status::Decoding;
      underway += expected;
      lock.unlock();
      Decoded decoded = decode(path);
      lock.lock();
      underway -= expected;
      finish(path, std::move(decoded));
    }
  }

  // What a picture will hold once decoded, as far as is known (from an earlier decode); what
  // the workers have under way counts against the budget before it is done.
  // A picture never decoded counts as its announced size, or as a byte: none starts once the
  // budget is full.
  size_t expectedBytes(const std::string& path) const {
    if (const auto size = sizes.find(path); size != sizes.end()) return size->second;
    if (const auto size = announced.find(path); size != announced.end()) return size->second;
    return 1;
  }

  // Called with the lock held.
  void finish(const std::string& path, Decoded decoded) {
    ++decodes;
    const auto found = entries.find(path);
    if (found != entries.end() && found->second.status == Status::Done) {
      // Decoded twice (a switch asked again while it was under way): the first one stays.
      if (decoded.surface) SDL_FreeSurface(decoded.surface);
      finished.notify_all();
      return;
    }
    if (!decoded.surface) {
      // A failure ahead is never kept for the load: the file may be there or mended by then,
      // and the load that needs it decodes it itself and says why it cannot.
      if (found != entries.end()) entries.erase(found);
      if (decoded.absent && wanted.count(path) &&
          std::find(absent.begin(), absent.end(), path) == absent.end())
        absent.push_back(path);
      finished.notify_all();
      return;
    }
    Entry& entry = entries[path];
    entry.status = Status::Done;
    entry.surface = decoded.surface;
    entry.spans = std::move(decoded.spans);
    entry.error = std::move(decoded.error);
    entry.bytes = bytesOf(decoded.surface);
    if (entry.bytes > 0) sizes[path] = entry.bytes;
    if (decoded.surface) good[path] = {decoded.surface->w, decoded.surface->h, decoded.stamp};
    held += entry.bytes;
    finished.notify_all();
  }

  // Lets go of decoded pictures nobody wants next, the least recently used first, until `more`
  // bytes fit. For a scene that may come next, a picture a texture still shows stays: letting
  // go of it frees no memory before the running scene leaves. Main thread, lock held.
  bool makeRoom(size_t more, bool keepShown = false) {
    if (held + more <= budget) return true;
    // One look at every picture, not one per picture let go: a scene switch may let go of
    // dozens among hundreds, and a slow tablet feels every pass.
    std::vector<std::map<std::string, Entry>::iterator> unwanted;
    auto want = wanted.begin(); // in the same order as the entries: one walk, not a search each
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      while (want != wanted.end() && *want < it->first) ++want;
      const bool isWanted = want != wanted.end() && *want == it->first;
      if (it->second.status != Status::Done || isWanted) continue;
      if (keepShown &&
          ((it->second.surface && it->second.surface->refcount > 1) || waiting.count(it->first)))
        continue;
      unwanted.push_back(it);
    }
    std::stable_sort(unwanted.begin(), unwanted.end(), [](const auto& a, const auto& b) {
      return a->second.lastUse < b->second.lastUse;
    });
    for (const auto& oldest : unwanted) {
      if (held + more <= budget) break;
      drop(oldest);
    }
    return held + more <= budget;
  }

  // A path in the queue may already be under way (taken first because a texture waits for it):
  // only one nobody has started is forgotten.
  void forgetQueued(const std::string& path) {
    const auto found = entries.find(path);
    if (found != entries.end() && found->second.status == Status::Queued) entries.erase(found);
  }

  void drop(std::map<std::string, Entry>::iterator entry) {
    held -= entry->second.bytes;
    release(entry->second);
    entries.erase(entry);
  }

  static void release(Entry& entry) {
    if (entry.uploaded) SDL_DestroyTexture(entry.uploaded);
    entry.uploaded = nullptr;
    if (entry.surface) SDL_FreeSurface(entry.surface);
    entry.surface = nullptr;
  }

  // Once a scene has been seen, what it loaded (in that order) is what it will load again;
  // the first time, everything it may load.
  std::vector<std::string> orderFor(const std::string& key, const std::vector<std::string>& paths) {
    std::vector<std::string> order;
    const std::set<std::string> listed(paths.begin(), paths.end());
    for (const auto& path : learnt[key]) {
      if (listed.count(path)) order.push_back(path);
    }
    if (order.empty()) order = paths;
    return order;
  }

  // Room for what is known to be needed (workers never let go of pictures themselves):
  // pictures nobody wants go first. Then the rest of `order` is queued. Lock held.
  void enqueue(const std::vector<std::string>& order, bool keepShown) {
    size_t needed = 0;
    for (const auto& path : order) {
      if (!entries.count(path)) needed += expectedBytes(path);
    }
    makeRoom(std::min(needed, budget), keepShown);
    for (const auto& path : order) {
      if (entries.count(path)) continue;
      entries[path].status = Status::Queued;
      queue.push_back(path);
    }
    work.notify_all();
  }

  void learn(const std::string& path) {
    if (currentKey.empty()) return;
    if (learntSet[currentKey].insert(path).second) learnt[currentKey].push_back(path);
  }
};

PictureDecoder& PictureDecoder::instance() {
  static PictureDecoder decoder;
  return decoder;
}

PictureDecoder::PictureDecoder() : state_(new State) {
#if defined(__GLIBC__)
  // Pictures are large and come and go with every scene: mapped one by one, they go back to
  // the system when let go, rather than growing the heap of whichever thread decoded them.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  if (!kThreadsAvailable) return;
  // The PNG decoder is set up once here, before any worker could race to do it.
  IMG_Init(IMG_INIT_PNG);
  setWorkerCount(defaultWorkerCount());
}

size_t PictureDecoder::defaultWorkerCount() {
  if (!kThreadsAvailable) return 0;
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  return std::min(kMostWorkers, cores - 1);
}

PictureDecoder::~PictureDecoder() {
  decoderGone = true;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->work.notify_all();
  for (auto& worker : state_->workers) worker.join();
  // Renderers are gone by now (each let go of what was made for it): only the pixels are left.
  for (auto& [path, entry] : state_->entries) {
    if (entry.surface) SDL_FreeSurface(entry.surface);
  }
  delete state_;
}

size_t PictureDecoder::workerCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->workers.size();
}

void PictureDecoder::decodeAhead(const std::string& key, const std::vector<std::string>& paths) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  s.currentKey = key;
  const std::vector<std::string> order = s.orderFor(key, paths);
  s.wanted = std::set<std::string>(order.begin(), order.end());
  // Work queued for an earlier switch that this one does not need is dropped.
  std::erase_if(s.queue, [&](const std::string& path) {
    if (s.wanted.count(path)) return false;
    s.forgetQueued(path);
    return true;
  });
  std::erase_if(s.urgent, [&](const auto& awaited) { return !s.wanted.count(awaited.second); });
  std::erase_if(s.deferred, [&](const std::string& path) { return !s.wanted.count(path); });
  std::erase_if(s.absent, [&](const std::string& path) { return !s.wanted.count(path); });
  s.finished.notify_all();
  s.enqueue(order, false);
}

void PictureDecoder::decodeLikelyNext(const std::vector<Candidate>& candidates) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  // The running scene may still load pictures of its own: those still queued stay wanted and
  // first. What it has decoded already may make way for the next scene's: its textures hold
  // what it shows, and what it has not loaded yet is decoded again if it ever is.
  std::erase_if(s.wanted, [&](const std::string& path) {
    const auto found = s.entries.find(path);
    return found != s.entries.end() && found->second.status == State::Status::Done &&
           !s.waiting.count(path);
  });
  std::vector<std::string> order;
  for (const auto& [key, paths] : candidates) {
    for (auto& path : s.orderFor(key, paths)) {
      if (s.wanted.insert(path).second) order.push_back(std::move(path));
    }
  }
  s.enqueue(order, true);
}

bool PictureDecoder::waitsForPixels(const std::string& fullPath, int& width, int& height) {
  const FileStamp now = stampOf(fullPath);
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  const auto entry = s.entries.find(fullPath);
  // Without workers or slices nothing would decode the picture before it is drawn.
  if ((s.workers.empty() && !s.texturesWaitForSlices) ||
      (entry != s.entries.end() && entry->second.status == State::Status::Done))
    return false;
  if (const auto known = s.good.find(fullPath);
      known != s.good.end() && known->second.stamp == now) {
    width = known->second.width;
    height = known->second.height;
  } else {
    // A first decode: the file must at least be a whole picture the game would decode.
    lock.unlock();
    if (!pictureProblem(fullPath).empty() || !pngIsWhole(fullPath, width, height)) return false;
    lock.lock();
  }
  s.learn(fullPath);
  s.waiting.insert(fullPath);
  if (!s.sizes.count(fullPath))
    s.announced[fullPath] = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // Not asked for ahead (or no room was found for it): the workers start it now.
  auto queued = s.entries.find(fullPath);
  if (queued == s.entries.end()) {
    queued = s.entries.emplace(fullPath, State::Entry{}).first;
    s.queue.push_back(fullPath);
  }
  if (queued->second.status == State::Status::Queued) {
    const size_t bytes = s.expectedBytes(fullPath);
    const auto later =
        std::upper_bound(s.urgent.begin(), s.urgent.end(), bytes,
                         [](size_t more, const auto& awaited) { return more > awaited.first; });
    s.urgent.insert(later, {bytes, fullPath});
    s.work.notify_one();
  }
  return true;
}

void PictureDecoder::resumeDeferred() {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  // A page's art arrives while the frames go on, a file system look each: a few of the
  // pictures still on their way are looked for after each frame, in turn, rather than all of
  // them after every frame.
  size_t looked = 0, stillAway = 0;
  std::erase_if(s.absent, [&](const std::string& path) {
    if (!s.wanted.count(path) || s.entries.count(path)) return true;
    if (looked++ >= kAbsentLooksPerFrame) return false;
    if (isAbsent(path)) return ++stillAway, false; // still on its way
    s.entries[path].status = State::Status::Queued;
    s.queue.push_back(path);
    s.work.notify_one();
    return true;
  });
  std::rotate(s.absent.begin(), s.absent.begin() + static_cast<std::ptrdiff_t>(stillAway),
              s.absent.end());
  std::erase_if(s.deferred, [&](const std::string& path) {
    return !s.wanted.count(path) || s.entries.count(path);
  });
  if (s.deferred.empty()) return;
  size_t needed = 0;
  for (const auto& path : s.deferred) needed += s.expectedBytes(path);
  // Textures that let go of their pixels left them free to make way.
  s.makeRoom(std::min(needed, s.budget), true);
  if (s.held + s.underway + s.expectedBytes(s.deferred.front()) > s.budget) return;
  for (const auto& path : s.deferred) {
    s.entries[path].status = State::Status::Queued;
    s.queue.push_back(path);
  }
  s.deferred.clear();
  s.work.notify_all();
}

bool PictureDecoder::keeps(const std::string& fullPath, const SDL_Surface* pixels) const {
  std::lock_guard lock(state_->mutex);
  if (state_->workers.empty()) return false;
  const auto found = state_->entries.find(fullPath);
  return found != state_->entries.end() && found->second.status == State::Status::Done &&
         found->second.surface == pixels;
}

bool PictureDecoder::holds(const std::string& fullPath) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->entries.find(fullPath);
  return found != state_->entries.end() && found->second.status == State::Status::Done &&
         found->second.surface != nullptr;
}

void PictureDecoder::stopWaiting(const std::string& fullPath) {
  if (decoderGone) return;
  State& s = *instance().state_;
  std::lock_guard lock(s.mutex);
  if (const auto found = s.waiting.find(fullPath); found != s.waiting.end()) s.waiting.erase(found);
}

SDL_Surface* PictureDecoder::acquire(const std::string& fullPath, Texture::Spans* spans,
                                     Uploaded* uploaded, bool loading) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  ++s.clock;
  if (loading) s.learn(fullPath);
  auto found = s.entries.find(fullPath);
  if (found == s.entries.end() || found->second.status == State::Status::Queued) {
    // Nobody has started it: decoded here, and kept for the next time if there is room.
    if (found != s.entries.end()) {
      found->second.status = State::Status::Decoding;
      std::erase(s.queue, fullPath);
      std::erase_if(s.urgent, [&](const auto& awaited) { return awaited.second == fullPath; });
    }
    ++s.onDemand;
    lock.unlock();
    Decoded decoded = decode(fullPath);
    lock.lock();
    const bool keep = decoded.surface && s.makeRoom(bytesOf(decoded.surface));
    if (!keep) {
      ++s.decodes;
      if (spans) *spans = std::move(decoded.spans);
      s.entries.erase(fullPath);
      s.finished.notify_all();
      if (!decoded.surface) SDL_SetError("%s", decoded.error.c_str());
      return decoded.surface; // the caller's reference
    }
    s.finish(fullPath, std::move(decoded));
    found = s.entries.find(fullPath);
  } else {
    s.finished.wait(lock, [&] {
      const auto now = s.entries.find(fullPath);
      return now == s.entries.end() || now->second.status == State::Status::Done;
    });
    found = s.entries.find(fullPath);
    if (found == s.entries.end()) {
      lock.unlock();
      return acquire(fullPath, spans, uploaded, loading);
    }
  }
  State::Entry& entry = found->second;
  if (!entry.surface) {
    // A file that cannot be read is tried again next time (the artist may have mended it).
    SDL_SetError("%s", entry.error.c_str());
    s.entries.erase(found);
    return nullptr;
  }
  entry.lastUse = s.clock;
  ++entry.surface->refcount;
  if (spans) *spans = entry.spans;
  if (uploaded && entry.uploaded) {
    *uploaded = {entry.uploaded, entry.uploadedFor};
    entry.uploaded = nullptr;
    entry.uploadedFor = nullptr;
  }
  return entry.surface;
}

size_t PictureDecoder::uploadWithin(SDL_Renderer* renderer, double seconds) {
  if (renderer == nullptr) return 0;
  State& s = *state_;
  const auto start = SteadyClock::now();
  size_t done = 0;
  std::lock_guard lock(s.mutex);
  // Pictures decoded for a scene to come that no texture shows now (one that does has its own).
  for (auto& [path, entry] : s.entries) {
    if (entry.status != State::Status::Done || !entry.surface || entry.uploaded ||
        entry.surface->refcount > 1 || !s.wanted.count(path))
      continue;
    if (done > 0 && secondsSince(start) >= seconds) break;
    entry.uploaded = SDL_CreateTextureFromSurface(renderer, entry.surface);
    entry.uploadedFor = entry.uploaded ? renderer : nullptr;
    ++done;
  }
  s.uploads += done;
  return done;
}

size_t PictureDecoder::uploadsDone() const {
  std::lock_guard lock(state_->mutex);
  return state_->uploads;
}

void PictureDecoder::releaseUploads(SDL_Renderer* renderer) {
  std::lock_guard lock(state_->mutex);
  for (auto& [path, entry] : state_->entries) {
    if (entry.uploadedFor != renderer || !entry.uploaded) continue;
    SDL_DestroyTexture(entry.uploaded);
    entry.uploaded = nullptr;
    entry.uploadedFor = nullptr;
  }
}

void PictureDecoder::announceSizes(const std::map<std::string, size_t>& bytesByPath) {
  std::lock_guard lock(state_->mutex);
  for (const auto& [path, bytes] : bytesByPath) state_->announced[path] = bytes;
}

size_t PictureDecoder::decodeQueuedWithin(double seconds) {
  State& s = *state_;
  const auto start = SteadyClock::now();
  size_t done = 0;
  std::unique_lock lock(s.mutex);
  while (!s.queue.empty() || !s.urgent.empty()) {
    // Pictures a texture already waits for first, as the workers take them.
    const bool awaited = !s.urgent.empty();
    const std::string path = awaited ? s.urgent.front().second : s.queue.front();
    const auto taken = [&] { awaited ? s.urgent.pop_front() : s.queue.pop_front(); };
    auto found = s.entries.find(path);
    if (found == s.entries.end() || found->second.status != State::Status::Queued) {
      taken();
      continue;
    }
    if (!s.waiting.count(path) && s.held + s.expectedBytes(path) > s.budget) {
      // No room ahead: the picture is decoded when it is loaded.
      taken();
      s.entries.erase(found);
      continue;
    }
    // A picture too large for the time left waits for a frame with more; one larger than a
    // whole frame's time still goes, alone, rather than being left for the switch itself.
    const double guess = static_cast<double>(fileBytes(path)) * s.secondsPerFileByte;
    const double left = seconds - secondsSince(start);
    if (done > 0 && guess > left) break;
    taken();
    found->second.status = State::Status::Decoding;
    lock.unlock();
    const auto decodeStart = SteadyClock::now();
    Decoded decoded = decode(path);
    const double took = secondsSince(decodeStart);
    lock.lock();
    if (const size_t bytes = fileBytes(path); bytes > 0) {
      // A running mean that follows the device (a slowed CPU, a busy tab) within a few pictures.
      s.secondsPerFileByte = 0.7 * s.secondsPerFileByte + 0.3 * took / static_cast<double>(bytes);
    }
    s.finish(path, std::move(decoded));
    ++s.slicedDecodes;
    ++done;
    if (secondsSince(start) >= seconds) break;
  }
  return done;
}

size_t PictureDecoder::queuedCount() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<size_t>(
      std::count_if(state_->entries.begin(), state_->entries.end(), [](const auto& entry) {
        return entry.second.status == State::Status::Queued;
      }));
}

size_t PictureDecoder::decodedInSlices() const {
  std::lock_guard lock(state_->mutex);
  return state_->slicedDecodes;
}

void PictureDecoder::setTexturesWaitForSlices(bool wait) {
  std::lock_guard lock(state_->mutex);
  state_->texturesWaitForSlices = wait;
}

void PictureDecoder::setWorkerCount(size_t count) {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.work.notify_all();
  for (auto& worker : s.workers) worker.join();
  s.workers.clear();
  std::lock_guard lock(s.mutex);
  s.stopping = false;
  if (!kThreadsAvailable) return;
  for (size_t i = 0; i < count; ++i) s.workers.emplace_back([this] { state_->workerLoop(); });
  if (!s.queue.empty()) s.work.notify_all();
}

void PictureDecoder::clear() {
  dropPixels();
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  s.learnt.clear();
  s.learntSet.clear();
  s.sizes.clear();
  s.good.clear();
  s.currentKey.clear();
  s.onDemand = 0;
  s.decodes = 0;
  s.slicedDecodes = 0;
  s.uploads = 0;
}

void PictureDecoder::dropPixels() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  for (const auto& path : s.queue) s.forgetQueued(path);
  s.queue.clear();
  s.urgent.clear();
  s.deferred.clear();
  s.absent.clear();
  s.finished.wait(lock, [&] {
    return std::none_of(s.entries.begin(), s.entries.end(), [](const auto& entry) {
      return entry.second.status != State::Status::Done;
    });
  });
  for (auto& [path, entry] : s.entries) State::release(entry);
  s.entries.clear();
  s.held = 0;
  s.wanted.clear();
}

void PictureDecoder::setBudgetBytes(size_t bytes) {
  std::lock_guard lock(state_->mutex);
  state_->budget = bytes;
  state_->makeRoom(0);
}

size_t PictureDecoder::bytesHeld() const {
  std::lock_guard lock(state_->mutex);
  return state_->held;
}

size_t PictureDecoder::picturesHeld() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<size_t>(
      std::count_if(state_->entries.begin(), state_->entries.end(),
                    [](const auto& entry) { return entry.second.status == State::Status::Done; }));
}

size_t PictureDecoder::decodesDone() const {
  std::lock_guard lock(state_->mutex);
  return state_->decodes;
}

void PictureDecoder::waitUntilIdle() {
  State& s = *state_;
  if (workerCount() == 0) decodeQueuedWithin(1e9); // nobody else would ever take the queue
  std::unique_lock lock(s.mutex);
  s.finished.wait(lock, [&] {
    return std::none_of(s.entries.begin(), s.entries.end(), [](const auto& entry) {
      return entry.second.status != State::Status::Done;
    });
  });
}

size_t PictureDecoder::decodedOnDemand() const {
  std::lock_guard lock(state_->mutex);
  return state_->onDemand;
}

} // namespace engine
