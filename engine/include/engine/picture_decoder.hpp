#pragma once
// Decodes pictures before they are needed, on worker threads, and keeps the decoded pixels of
// the pictures a scene will use within a fixed budget, so that a scene switch does not stop to
// decode what was known in advance and a scene visited again does not decode it twice.
//
// Only decoding (and sorting a picture's tiles into see-through and opaque ones) happens off
// the main thread: the pixels are handed to the texture (and from it to the renderer) on the
// main thread. Where threads are not available (the browser build), what is queued is decoded
// on the main thread in the spare time of ordinary frames, a picture at a time within a time
// budget per frame, and whatever is still queued at a switch is decoded when it is loaded.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/sprite.hpp"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class PictureDecoder {
public:
  static PictureDecoder& instance();
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Enough for the station's pictures to survive a mini-game and the results, small enough
  // that a cheap tablet's memory stays near what one scene needs.
  static constexpr size_t kDefaultBudgetBytes = 24u << 20;

  // Starts decoding the pictures (full paths) of what comes next; `key` names it (a scene
  // class): once it has been seen, only the listed pictures it loaded then are decoded, in the
  // order it loaded them.
  // Pixels of pictures not on the list are let go, the least recently used first, while the
  // budget is exceeded; decoding ahead stops at the budget (the pictures under way at that
  // moment, one a worker, may go over it).
  void decodeAhead(const std::string& key, const std::vector<std::string>& fullPaths);
  // The same for the scenes that may come next (named and listed as for decodeAhead, the most
  // likely first), while the running one goes on: their pictures are queued after what is
  // queued already, what the running scene has not loaded yet stays wanted, and pictures are
  // let go only when none of them wants them.
  struct Candidate {
    std::string key;
    std::vector<std::string> fullPaths;
  };
  void decodeLikelyNext(const std::vector<Candidate>& candidates);
  // What pictures (full paths) will hold once decoded, as far as the game knows before the
  // first decode, so that room is made for a scene's first visit too. Kept until the process
  // ends.
  void announceSizes(const std::map<std::string, size_t>& bytesByPath);
  // The picture's pixels as RGBA32, with a reference for the caller (free it with
  // SDL_FreeSurface), and its tiles in `spans` when given; decoded here and now when nobody
  // started it. None when the file cannot be read, with SDL's error set to the decoder's reason.
  // With `uploaded`, also the renderer's texture when one was made ahead (uploadWithin):
  // the caller owns it from then on.
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = nullptr;
  };
  // `loading`: false when a texture made earlier (see waitsForPixels) comes for its pixels, so
  // it is not counted as a load of the scene that asks now.
  SDL_Surface* acquire(const std::string& fullPath, Texture::Spans* spans = nullptr,
                       Uploaded* uploaded = nullptr, bool loading = true);

  // Whether a texture of the picture can be made now and get its pixels when it is first
  // drawn: where workers decode, and the picture is not decoded yet but decoded fine before
  // from the file as it is now, or is a whole PNG file of a size the game decodes. The workers
  // then take it before anything merely guessed, the largest of such pictures first. Gives its
  // size, and counts as the scene's load of it. While such a texture waits, the picture is kept for
  // it as for a texture that shows it.
  bool waitsForPixels(const std::string& fullPath, int& width, int& height);
  // A waiting texture that went away before it was drawn (also at the program's end, when
  // the decoder may be gone before the last textures).
  static void stopWaiting(const std::string& fullPath);
  // Whether these very pixels of the picture are kept here, where textures can let go of them
  // once the renderer has its own copy (not in a browser: there a picture let go would cost a
  // frame to decode again): a picture no texture holds may make way for the next scene's.
  bool keeps(const std::string& fullPath, const SDL_Surface* pixels) const;
  // Whether the picture's decoded pixels are here now, for a texture to take without waiting.
  bool holds(const std::string& fullPath) const;
  // Main thread, after a frame is drawn: pictures of the scenes to come that found no room
  // are queued again once pictures no texture holds any more can make way for them.
  void resumeDeferred();

  // Main thread: makes the renderer's textures of decoded pictures a scene to come wants, one
  // after the other while `seconds` last (at least one), so that a switch to a scene of many
  // pictures does not upload them all in its first frame. Returns how many were made.
  size_t uploadWithin(SDL_Renderer* renderer, double seconds);
  size_t uploadsDone() const;
  // Whoever destroys a renderer lets go of what was made ahead for it first.
  void releaseUploads(SDL_Renderer* renderer);

  // Main thread: decodes queued pictures, one after the other, while the guess of what the
  // next one costs fits in what is left of `seconds` (the first always goes: a picture larger
  // than a frame's spare time is better decoded alone in one frame than in the switch's).
  // Returns how many were decoded.
  size_t decodeQueuedWithin(double seconds);
  size_t queuedCount() const;
  // How many pictures decodeQueuedWithin has decoded.
  size_t decodedInSlices() const;
  // Replaces the workers by `count` new ones (none: everything waits for the main thread, as
  // in a browser). Waits for decoding under way.
  void setWorkerCount(size_t count);
  // Without workers, whether the frame loop decodes what is queued in every frame's spare
  // time (a page): a texture may then be made before its pixels, which the next slices decode
  // first, so that an animation's later frames or a picture the opening wipe still covers do
  // not cost the frame that loads them.
  void setTexturesWaitForSlices(bool wait);
  // What the process starts with: a few, leaving cores to the main thread; none in a browser.
  static size_t defaultWorkerCount();

  // Lets go of every decoded picture and of what was learnt; waits for decoding under way.
  void clear();
  // Lets go of every decoded picture but remembers which each scene loaded first.
  void dropPixels();
  void setBudgetBytes(size_t bytes);
  size_t bytesHeld() const;
  size_t picturesHeld() const;
  // How many pictures were decoded on the main thread because nobody had started them.
  size_t decodedOnDemand() const;
  // How many pictures were decoded at all, ahead or on demand.
  size_t decodesDone() const;
  // Waits until nothing is queued or being decoded (for tests and measurements).
  void waitUntilIdle();
  bool decodesInParallel() const { return workerCount() > 0; }
  size_t workerCount() const;

private:
  PictureDecoder();
  struct State;
  State* state_;
};

} // namespace engine
