#pragma once
// A decoded picture: its real pixel size is its size in points. Sprites show rectangles of it
// (sprite frames), the renderer draws it.

#include <memory>
#include <string>
#include <vector>

#include "engine/types.hpp"

struct SDL_Surface;
struct SDL_Rect;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
public:
  // Decodes the image at a full path; none when it cannot be read. A picture the decoder has on
  // its way (and has decoded fine before) is not waited for: the texture has its size at once
  // and takes its pixels when they are first needed, so a new scene under the wipe's curtain
  // can open before all it shows has been decoded.
  static std::shared_ptr<Texture> load(const std::string& fullPath);
  // A solid white picture of the given size (particles without a texture file).
  static std::shared_ptr<Texture> blank(int width, int height);
  // Takes over a 32-bit RGBA surface drawn by the game itself (a line of text); none for none.
  static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  Size size() const { return size_; }
  const std::string& path() const { return path_; }

  // The renderer's copy, made on first use by that renderer (and made again for another one).
  SDL_Texture* textureFor(SDL_Renderer* renderer);
  // None when the pixels of a picture that was waited for could not be had after all.
  SDL_Surface* surface() const {
    arrive();
    if (!surface_ && letGo_) takePixelsAgain();
    return surface_;
  }
  // Made before its picture was decoded, and not drawn or asked for its pixels since.
  bool isWaitingForPixels() const { return waiting_; }
  // Made by blank: white everywhere, so tinted it is a plain block of the tint.
  bool isPlainWhite() const { return plainWhite_; }
  // Every pixel fully opaque: it can be copied instead of blended.
  bool isOpaque() const {
    arrive();
    return opaque_;
  }

  // The parts of a picture that are not see-through, in runs of square tiles along each row:
  // drawing leaves out the see-through tiles and copies the opaque ones unblended.
  struct Span {
    int x = 0, y = 0, width = 0, height = 0; // pixels of the picture, from its top left
    bool opaque = false;
  };
  // The tiles that show, row by row: see-through runs are left out of the list, so the list
  // alone cannot tell a picture with clear parts from a whole opaque one; `opaque` does.
  struct Spans {
    std::vector<Span> spans;
    bool worthwhile = false; // some tile is see-through or opaque, so drawing by spans saves work
    bool opaque = false;     // every pixel is opaque: the picture hides what lies under it
  };
  static Spans spansOf(const SDL_Surface* surface);
  const Spans& spans() const {
    arrive();
    return spans_;
  }

  // A copy of the source rectangle at width by height pixels, mirrored as asked, for that
  // renderer, with its spans: made on first use and kept with the texture (a few sizes at
  // most). None when it cannot be made.
  struct Copy {
    int x = 0, y = 0, sourceWidth = 0, sourceHeight = 0;
    int width = 0, height = 0;
    bool flipX = false, flipY = false;
    SDL_Texture* texture = nullptr;
    Spans spans;
  };
  const Copy* copyFor(SDL_Renderer* renderer, const SDL_Rect& source, int width, int height,
                      bool flipX, bool flipY);
  // Whoever destroys an SDL renderer calls this first: it lets go of every texture's copy
  // made by that renderer, which SDL frees together with the renderer.
  static void releaseRendererTextures(SDL_Renderer* renderer);

private:
  Texture() = default;
  void releaseCopies();
  // Takes the pixels of a texture made before they were decoded (waiting on them if need be).
  void arrive() const {
    if (waiting_) takePixels();
  }
  void takePixels() const;
  // Once the renderer has its copy, the pixels are left to the decoder, which keeps them while
  // there is room and decodes them again if they are needed once more (and they then stay).
  void letGoOfPixels();
  void takePixelsAgain() const;
  bool plainWhite_ = false;
  mutable bool waiting_ = false;
  mutable bool letGo_ = false;
  mutable bool keepPixels_ = false;
  mutable SDL_Surface* surface_ = nullptr;
  mutable SDL_Texture* rendererTexture_ = nullptr;
  mutable SDL_Renderer* owner_ = nullptr;
  std::vector<Copy> copies_; // made by copiesOwner_, newest last
  SDL_Renderer* copiesOwner_ = nullptr;
  mutable bool opaque_ = false;
  mutable Spans spans_;
  Size size_;
  std::string path_;
};
using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
