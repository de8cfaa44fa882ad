#include "engine/picture_decoder.hpp"

#include "engine/picture_limits.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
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

struct Decoded {
  SDL_Surface* surface = nullptr;
  std::string error;
};

// The one pixel format every picture is kept in, whatever the file held.
Decoded decode(const std::string& fullPath) {
  Decoded result;
  if (result.error = pictureProblem(fullPath); !result.error.empty()) return result;
  SDL_Surface* loaded = IMG_Load(fullPath.c_str());
  if (!loaded) {
    result.error = IMG_GetError();
    return result;
  }
  result.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!result.surface) result.error = SDL_GetError();
  return result;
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
  std::set<std::string> wanted;
  std::map<std::string, std::vector<std::string>> learnt; // key: pictures in the order loaded
  std::map<std::string, std::set<std::string>> learntSet;
  std::map<std::string, size_t> sizes; // bytes of every picture decoded so far, by path
  std::string currentKey;
  size_t budget = kDefaultBudgetBytes;
  size_t held = 0;
  size_t onDemand = 0;
  size_t decodes = 0;
  uint64_t clock = 0;
  bool stopping = false;
  std::vector<std::thread> workers;

  void workerLoop() {
    std::unique_lock lock(mutex);
    while (true) {
      work.wait(lock, [this] { return stopping || !queue.empty(); });
      if (stopping) {
#if SDL_VERSION_ATLEAST(2, 0, 16)
        // SDL keeps an error text for each thread; this one's goes with it.
        SDL_TLSCleanup();
#endif
        return;
      }
      const std::string path = queue.front();
      queue.pop_front();
      auto found = entries.find(path);
      if (found == entries.end() || found->second.status != Status::Queued) continue;
      if (held >= budget) {
        // No room ahead: the picture is decoded when it is loaded.
        entries.erase(found);
        finished.notify_all();
        continue;
      }
      found->second.status = Status::Decoding;
      lock.unlock();
      Decoded decoded = decode(path);
      lock.lock();
      finish(path, std::move(decoded));
    }
  }

  // Called with the lock held.
  void finish(const std::string& path, Decoded decoded) {
    Entry& entry = entries[path];
    ++decodes;
    entry.status = Status::Done;
    entry.surface = decoded.surface;
    entry.error = std::move(decoded.error);
    entry.bytes = bytesOf(decoded.surface);
    if (entry.bytes > 0) sizes[path] = entry.bytes;
    held += entry.bytes;
    finished.notify_all();
  }

  // Lets go of decoded pictures nobody wants next, the least recently used first, until `more`
  // bytes fit. Main thread, lock held.
  bool makeRoom(size_t more) {
    while (held + more > budget) {
      auto oldest = entries.end();
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->second.status != Status::Done || wanted.count(it->first)) continue;
        if (oldest == entries.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
      }
      if (oldest == entries.end()) return false;
      drop(oldest);
    }
    return true;
  }

  void drop(std::map<std::string, Entry>::iterator entry) {
    held -= entry->second.bytes;
    if (entry->second.surface) SDL_FreeSurface(entry->second.surface);
    entries.erase(entry);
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
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const unsigned workers = std::min(kMostWorkers, cores - 1);
  for (unsigned i = 0; i < workers; ++i)
    state_->workers.emplace_back([this] { state_->workerLoop(); });
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->work.notify_all();
  for (auto& worker : state_->workers) worker.join();
  for (auto& [path, entry] : state_->entries) {
    if (entry.surface) SDL_FreeSurface(entry.surface);
  }
  delete state_;
}

size_t PictureDecoder::workerCount() const { return state_->workers.size(); }

void PictureDecoder::decodeAhead(const std::string& key, const std::vector<std::string>& paths) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  s.currentKey = key;
  // Once a scene has been seen, what it loaded (in that order) is what it will load again;
  // the first time, everything it may load.
  std::vector<std::string> order;
  const std::set<std::string> listed(paths.begin(), paths.end());
  for (const auto& path : s.learnt[key]) {
    if (listed.count(path)) order.push_back(path);
  }
  if (order.empty()) order = paths;
  s.wanted = std::set<std::string>(order.begin(), order.end());
  // Work queued for an earlier switch that this one does not need is dropped.
  std::erase_if(s.queue, [&](const std::string& path) {
    if (s.wanted.count(path)) return false;
    s.entries.erase(path);
    return true;
  });
  s.finished.notify_all();
  // Room for what the scene is known to need (workers never let go of pictures themselves):
  // pictures of the scene before go first.
  size_t needed = 0;
  for (const auto& path : order) {
    const auto size = s.sizes.find(path);
    if (size != s.sizes.end() && !s.entries.count(path)) needed += size->second;
  }
  s.makeRoom(std::min(needed, s.budget));
  if (s.workers.empty()) return;
  for (const auto& path : order) {
    if (s.entries.count(path)) continue;
    s.entries[path].status = State::Status::Queued;
    s.queue.push_back(path);
  }
  s.work.notify_all();
}

SDL_Surface* PictureDecoder::acquire(const std::string& fullPath) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  ++s.clock;
  s.learn(fullPath);
  auto found = s.entries.find(fullPath);
  if (found == s.entries.end() || found->second.status == State::Status::Queued) {
    // Nobody has started it: decoded here, and kept for the next time if there is room.
    if (found != s.entries.end()) {
      found->second.status = State::Status::Decoding;
      std::erase(s.queue, fullPath);
    }
    ++s.onDemand;
    lock.unlock();
    Decoded decoded = decode(fullPath);
    lock.lock();
    const bool keep = decoded.surface && s.makeRoom(bytesOf(decoded.surface));
    if (!keep) {
      ++s.decodes;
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
      return acquire(fullPath);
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
  return entry.surface;
}

void PictureDecoder::clear() {
  dropPixels();
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  s.learnt.clear();
  s.learntSet.clear();
  s.sizes.clear();
  s.currentKey.clear();
  s.onDemand = 0;
  s.decodes = 0;
}

void PictureDecoder::dropPixels() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  for (const auto& path : s.queue) s.entries.erase(path);
  s.queue.clear();
  s.finished.wait(lock, [&] {
    return std::none_of(s.entries.begin(), s.entries.end(), [](const auto& entry) {
      return entry.second.status != State::Status::Done;
    });
  });
  for (auto& [path, entry] : s.entries) {
    if (entry.surface) SDL_FreeSurface(entry.surface);
  }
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
