/*
 * Carries pictures from file to screen: a texture holds decoded pixels and the SDL texture made
 * from them, a frame cuts a rectangle out of a texture, and a sprite turns its frame into a quad
 * for the renderer. Pixels come from PictureDecoder at load, or later through takePixels, and
 * reach a renderer lazily in textureFor. After that upload the surface may be given up, then asked
 * for again when copyFor needs it. Textures register in one shared set so that a renderer's copies
 * can be found. The caches share ownership and count an entry as unused when theirs is the last
 * reference.
 */
#include "engine/sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <unistd.h>
#include <unordered_set>

#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/picture_decoder.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {

// Every live texture, so that a renderer going away can take its copies with it.
std::unordered_set<Texture*>& liveTextures() {
  // Plain pointers that own nothing: the functions that make a texture insert it, and the
  // destructor erases it.
  static std::unordered_set<Texture*> textures;
  return textures;
}

constexpr int kSpanTile = 32; // pixels; small enough to find the see-through parts of a frame

// Mirrors a 32-bit surface in place.
void mirror(SDL_Surface* surface, bool flipX, bool flipY) {
  // Rows are found by pitch, which may be larger than width * 4, and only the width * 4 bytes of
  // real pixels are exchanged. With an odd height the middle row stays where it is.
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  if (flipX) {
    for (int y = 0; y < surface->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + y * surface->pitch);
      std::reverse(row, row + surface->w);
    }
  }
  if (flipY) {
    for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(pixels + top * surface->pitch,
                       pixels + top * surface->pitch + surface->w * 4,
                       pixels + bottom * surface->pitch);
  }
}

// Bounds the memory one picture can take when it is drawn at many sizes; copyFor drops the oldest
// made copy to make room for a fifth.
constexpr size_t kCopiesPerTexture = 4;

} // namespace

// --- Texture ----------------------------------------------------------------

std::shared_ptr<Texture> Texture::load(const std::string& fullPath) {
  // The size is known before the pixels here, so callers can already lay the picture out. The
  // texture goes out without a surface, and waiting_ records that takePixels still has to run.
  if (int width = 0, height = 0;
      PictureDecoder::instance().waitsForPixels(fullPath, width, height)) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->waiting_ = true;
    texture->size_ = {static_cast<float>(width), static_cast<float>(height)};
    texture->path_ = fullPath;
    liveTextures().insert(texture.get());
    return texture;
  }
  // Often decoded ahead on a worker thread, its tiles sorted there too; RGBA32 whatever the
  // file held.
  Spans spans;
  PictureDecoder::Uploaded uploaded;
  // The surface reference gained here belongs to the texture from now on and is freed in its
  // destructor, or earlier by letGoOfPixels.
  SDL_Surface* converted = PictureDecoder::instance().acquire(fullPath, &spans, &uploaded);
  if (!converted) {
    // A file that is there but broken: the caller says "image not found", this says why.
    if (access(fullPath.c_str(), F_OK) == 0)
      log("cannot decode %s: %s", fullPath.c_str(), SDL_GetError());
    return nullptr;
  }
  std::shared_ptr<Texture> texture(new Texture());
  texture->surface_ = converted;
  texture->size_ = {static_cast<float>(converted->w), static_cast<float>(converted->h)};
  texture->path_ = fullPath;
  texture->spans_ = std::move(spans);
  // In a page the renderer's copy may have been made in an earlier frame's spare time.
  texture->rendererTexture_ = uploaded.texture;
  // textureFor compares this with the renderer it is given, so an upload made by the same renderer
  // is used as it is.
  texture->owner_ = uploaded.renderer;
  // Read from the member, because the local spans were moved from above.
  texture->opaque_ = texture->spans_.opaque;
  liveTextures().insert(texture.get());
  return texture;
}

// Fills in what load() left open. size_ stays as load() announced it, since layout may already
// rest on it. waiting_ is cleared before anything can fail, so a broken file is not waited for
// again and the destructor does not call stopWaiting a second time.
void Texture::takePixels() const {
  waiting_ = false;
  Spans spans;
  PictureDecoder::Uploaded uploaded;
  SDL_Surface* pixels = PictureDecoder::instance().acquire(path_, &spans, &uploaded, false);
  // Stands before the early return so that the wait ends on failure too.
  PictureDecoder::stopWaiting(path_);
  if (!pixels) {
    // The file changed into something unreadable since it was last decoded: nothing shows.
    log("cannot decode %s: %s", path_.c_str(), SDL_GetError());
    return;
  }
  surface_ = pixels;
  spans_ = std::move(spans);
  opaque_ = spans_.opaque;
  rendererTexture_ = uploaded.texture;
  owner_ = uploaded.renderer;
}

// Sizes below one are raised, so blank(0, 5) gives a 1 x 5 picture. White takes a quad's colour
// unchanged when tinted, and plainWhite_ lets the renderer fill a block instead of copying when
// the quad is opaque.
std::shared_ptr<Texture> Texture::blank(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height),
                                                        32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
  std::shared_ptr<Texture> texture(new Texture());
  texture->surface_ = surface;
  texture->size_ = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  texture->opaque_ = true;
  texture->plainWhite_ = true;
  texture->spans_ = spansOf(surface);
  liveTextures().insert(texture.get());
  return texture;
}

// Takes over the caller's reference: the texture's destructor frees the surface, so the caller
// must not free that reference as well.
std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  std::shared_ptr<Texture> texture(new Texture());
  texture->surface_ = surface;
  texture->size_ = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  texture->spans_ = spansOf(surface);
  texture->opaque_ = texture->spans_.opaque;
  liveTextures().insert(texture.get());
  return texture;
}

// Sorts the picture into tiles of kSpanTile pixels and joins neighbours of one kind within a row
// of tiles. A picture 100 x 40 has columns at 0, 32, 64 and 96 (the last 4 wide) and rows 32 and 8
// high. If the top row's first two tiles are clear and the others mixed, that row gives the single
// span x 64, width 36, height 32, not opaque.
Texture::Spans Texture::spansOf(const SDL_Surface* surface) {
  Spans result;
  if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
    // No alpha at all: one opaque span.
    if (surface) result.spans.push_back({0, 0, surface->w, surface->h, true});
    // A null surface ends up with no spans and neither flag set.
    result.worthwhile = surface != nullptr;
    result.opaque = surface != nullptr && surface->w > 0 && surface->h > 0;
    return result;
  }
  // A clear tile, left out of the list, makes the picture see-through as surely as a mixed one.
  bool everyTileOpaque = surface->w > 0 && surface->h > 0;
  const Uint32 mask = surface->format->Amask;
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  enum Kind { Clear, Opaque, Mixed };
  for (int top = 0; top < surface->h; top += kSpanTile) {
    const int height = std::min(kSpanTile, surface->h - top);
    int runStart = 0;
    Kind runKind = Clear;
    // Clear runs are never stored: the gap they leave in the list is what makes drawSpans skip
    // them.
    auto endRun = [&](int end) {
      if (runKind != Clear && end > runStart)
        result.spans.push_back({runStart, top, end - runStart, height, runKind == Opaque});
    };
    for (int left = 0; left < surface->w; left += kSpanTile) {
      const int width = std::min(kSpanTile, surface->w - left);
      bool anyClear = false, anyOpaque = false, anyBetween = false;
      for (int y = top; y < top + height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + y * surface->pitch);
        for (int x = left; x < left + width; ++x) {
          // Compared in place, without shifting: equal to the mask means full alpha whichever byte
          // holds it.
          const Uint32 alpha = row[x] & mask;
          if (alpha == 0)
            anyClear = true;
          else if (alpha == mask)
            anyOpaque = true;
          else
            anyBetween = true;
        }
      }
      const Kind kind = (!anyOpaque && !anyBetween)  ? Clear
                        : (!anyClear && !anyBetween) ? Opaque
                                                     : Mixed;
      // One clear or opaque tile is enough to gain from drawing by spans. With mixed tiles alone,
      // every pixel would still be blended, in more calls than one whole copy.
      if (kind != Mixed) result.worthwhile = true;
      if (kind != Opaque) everyTileOpaque = false;
      // Each row of tiles starts its own run, so the first tile sets the kind without closing
      // anything.
      if (left == 0) {
        runKind = kind;
      } else if (kind != runKind) {
        endRun(left);
        runStart = left;
        runKind = kind;
      }
    }
    endRun(surface->w);
  }
  result.opaque = everyTileOpaque;
  return result;
}

// Leaves the set first, so releaseRendererTextures cannot meet a dead pointer.
Texture::~Texture() {
  liveTextures().erase(this);
  if (waiting_) PictureDecoder::stopWaiting(path_);
  releaseCopies();
  if (rendererTexture_) SDL_DestroyTexture(rendererTexture_);
  if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) {
  // Comes before the owner check, because pixels that arrive may bring a ready upload and its
  // renderer with them.
  arrive();
  if (!renderer) return nullptr;
  if (owner_ != renderer) {
    if (rendererTexture_) SDL_DestroyTexture(rendererTexture_);
    rendererTexture_ = nullptr;
    owner_ = nullptr;
    if (SDL_Surface* pixels = surface()) {
      rendererTexture_ = SDL_CreateTextureFromSurface(renderer, pixels);
      // The owner is recorded only on success, so after a failed upload the next call tries again
      // instead of taking the null texture for a finished one.
      owner_ = rendererTexture_ ? renderer : nullptr;
      if (rendererTexture_) letGoOfPixels();
    }
  }
  return rendererTexture_;
}

// Gives up this reference only while the decoder keeps the very same surface, so the pixels can be
// had again without being lost. letGo_ tells this state from a texture that never had pixels.
void Texture::letGoOfPixels() {
  if (keepPixels_ || !surface_ || !PictureDecoder::instance().keeps(path_, surface_)) return;
  SDL_FreeSurface(surface_); // the decoder's reference stays
  surface_ = nullptr;
  letGo_ = true;
}

// Setting keepPixels_ stops a later upload from letting the pixels go once more. Spans and upload
// are passed as null because the texture keeps those it took the first time.
void Texture::takePixelsAgain() const {
  letGo_ = false;
  keepPixels_ = true;
  surface_ = PictureDecoder::instance().acquire(path_, nullptr, nullptr, false);
  if (!surface_) log("cannot decode %s: %s", path_.c_str(), SDL_GetError());
}

// Pointers handed out by copyFor are invalid after this.
void Texture::releaseCopies() {
  for (const Copy& copy : copies_) SDL_DestroyTexture(copy.texture);
  copies_.clear();
  copiesOwner_ = nullptr;
}

// Finds or makes a copy of one source rectangle at one size and orientation. A 64 x 64 region
// drawn at 96 x 96 is scaled once, and later frames find it in the list. On null the renderer
// falls back to scaling the original itself. Use the result at once: a later call may evict or
// shift the entries.
const Texture::Copy* Texture::copyFor(SDL_Renderer* renderer, const SDL_Rect& source, int width,
                                      int height, bool flipX, bool flipY) {
  SDL_Texture* original = textureFor(renderer);
  if (!original || width <= 0 || height <= 0) return nullptr;
  // The comparison below does not look at the renderer, so another renderer's copies have to go
  // before the search.
  if (copiesOwner_ != renderer) releaseCopies();
  for (const Copy& copy : copies_) {
    if (copy.x == source.x && copy.y == source.y && copy.sourceWidth == source.w &&
        copy.sourceHeight == source.h && copy.width == width && copy.height == height &&
        copy.flipX == flipX && copy.flipY == flipY)
      return &copy;
  }
  // A picture drawn at other sizes keeps its pixels for the next size it is drawn at.
  keepPixels_ = true;
  // textureFor above may just have let the pixels go, and surface_ is used directly from here on.
  if (!surface()) return nullptr;
  // The same steps as the software renderer's own scaling and mirroring: the scaled pixels
  // first, filtered the way the texture is, then turned round.
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  // Nearest stays in force if the query fails.
  SDL_GetTextureScaleMode(original, &mode);
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!scaled) return nullptr;
  SDL_Rect from = source;
  SDL_Rect to{0, 0, width, height};
  int result = 0;
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(surface_, &previous);
  // With blending on, see-through pixels would be mixed into the empty target; this way their
  // colour and alpha are copied as they are. The old mode is put back below, before the failure
  // check, because the decoder may share this surface.
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
  if (mode == SDL_ScaleModeNearest) {
    result = SDL_BlitScaled(surface_, &from, scaled, &to);
  } else {
    // SDL's linear stretch wants both surfaces in one 32-bit format, hence the conversion to the
    // target's. If that fails, -1 leads into the common failure path.
    SDL_Surface* same = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
    result = same ? SDL_SoftStretchLinear(same, &from, scaled, &to) : -1;
    SDL_FreeSurface(same);
  }
  SDL_SetSurfaceBlendMode(surface_, previous);
  if (result != 0) {
    SDL_FreeSurface(scaled);
    return nullptr;
  }
  mirror(scaled, flipX, flipY);
  SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, scaled);
  // Sorted anew from the scaled and mirrored pixels, since the original's tiles no longer lie in
  // the same places. It has to happen before the surface is freed.
  Spans spans = spansOf(scaled);
  SDL_FreeSurface(scaled);
  if (!made) return nullptr;
  SDL_SetTextureScaleMode(made, mode);
  copies_.reserve(kCopiesPerTexture);
  // Eviction waits until the new copy exists, so a failed attempt costs none of the old ones. The
  // order is that of making, not of last use.
  if (copies_.size() >= kCopiesPerTexture) {
    SDL_DestroyTexture(copies_.front().texture);
    copies_.erase(copies_.begin());
  }
  copiesOwner_ = renderer;
  copies_.push_back({source.x, source.y, source.w, source.h, width, height, flipX, flipY, made,
                     std::move(spans)});
  return &copies_.back();
}

// Call it while the renderer still exists: SDL_DestroyRenderer frees its textures itself, and the
// pointers held here would dangle. Textures stay usable, because clearing owner_ makes textureFor
// upload again for the next renderer.
void Texture::releaseRendererTextures(SDL_Renderer* renderer) {
  PictureDecoder::instance().releaseUploads(renderer);
  for (Texture* texture : liveTextures()) {
    if (texture->copiesOwner_ == renderer) texture->releaseCopies();
    if (texture->owner_ != renderer || !texture->rendererTexture_) continue;
    SDL_DestroyTexture(texture->rendererTexture_);
    texture->rendererTexture_ = nullptr;
    texture->owner_ = nullptr;
  }
}

// --- TextureCache -----------------------------------------------------------

TexturePtr TextureCache::addImage(const std::string& path) {
  if (path.empty()) return nullptr;
  // The key is the path as asked for, not the resolved one, so two spellings of one file give two
  // textures. Failures are not stored, and a missing picture is looked for again on each call.
  if (auto found = textures_.find(path); found != textures_.end()) return found->second;
  FileUtils::instance().artAsked(path);
  auto texture = Texture::load(FileUtils::instance().fullPathForFilename(path));
  if (!texture) return nullptr;
  textures_.emplace(path, texture);
  return texture;
}

TexturePtr TextureCache::textureForKey(const std::string& path) const {
  auto found = textures_.find(path);
  return found == textures_.end() ? nullptr : found->second;
}

// Pictures still held elsewhere live on, but the next addImage for such a path loads a second
// texture.
void TextureCache::removeAllTextures() { textures_.clear(); }

// A count of one means the cache alone holds the texture. A cached sprite frame holds one too, so
// clear unused frames first, or their textures count as used.
void TextureCache::removeUnusedTextures() {
  std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

// The listed pointers are compared by address and not followed.
void TextureCache::removeUnusedAmong(const std::vector<const Texture*>& pictures) {
  std::erase_if(textures_, [&](const auto& entry) {
    return entry.second.use_count() == 1 &&
           std::find(pictures.begin(), pictures.end(), entry.second.get()) != pictures.end();
  });
}

std::vector<std::string> TextureCache::cachedPaths() const {
  std::vector<std::string> paths;
  paths.reserve(textures_.size());
  for (const auto& entry : textures_) paths.push_back(entry.first);
  return paths;
}

// --- SpriteFrame and its cache ------------------------------------------------

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path, Rect rect) {
  // A picture that cannot be loaded gives a null frame. The rectangle is not checked against the
  // picture here; Sprite::draw cuts it down.
  return createWithTexture(Director::instance().textureCache().addImage(path), rect);
}

std::shared_ptr<SpriteFrame> SpriteFrame::createWithTexture(TexturePtr texture, Rect rect) {
  if (!texture) return nullptr;
  auto frame = std::make_shared<SpriteFrame>();
  frame->texture_ = std::move(texture);
  frame->rect_ = rect;
  return frame;
}

void SpriteFrameCache::addSpriteFrame(SpriteFramePtr frame, const std::string& name) {
  // A null frame leaves an existing entry of that name alone; any other replaces it.
  if (frame) frames_[name] = std::move(frame);
}

SpriteFramePtr SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  auto found = frames_.find(name);
  return found == frames_.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  std::erase_if(frames_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

// --- Animation --------------------------------------------------------------

std::shared_ptr<Animation> Animation::create(std::vector<SpriteFramePtr> frames, float delayPerUnit,
                                             int loops) {
  auto animation = std::make_shared<Animation>();
  animation->frames_ = std::move(frames);
  // Out-of-range values are clamped rather than refused: a delay of -0.5 becomes 0, and loops of 0
  // or -1 become 1.
  animation->delayPerUnit_ = std::max(0.0f, delayPerUnit);
  animation->loops_ = std::max(1, loops);
  return animation;
}

// --- Sprite -----------------------------------------------------------------

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

std::shared_ptr<Sprite> Sprite::create(const std::string& path) {
  auto texture = Director::instance().textureCache().addImage(path);
  if (!texture) return nullptr;
  return createWithTexture(std::move(texture));
}

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

// A null frame still gives a sprite, one that draws nothing until it gets a picture, whereas
// createWithTexture returns null without a texture.
std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
  auto sprite = std::make_shared<Sprite>();
  sprite->setSpriteFrame(std::move(frame));
  return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
  if (!texture) return nullptr;
  // Read before the call below, whose arguments move the texture away.
  const Size size = texture->size();
  return createWithSpriteFrame(
      SpriteFrame::createWithTexture(std::move(texture), {0, 0, size.width, size.height}));
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
  frame_ = std::move(frame);
  // Taking the frame away leaves the content size as it was.
  if (frame_) setContentSize(frame_->rect().size);
}

void Sprite::setTexture(TexturePtr texture) {
  if (!texture) {
    setSpriteFrame(nullptr);
    return;
  }
  const Size size = texture->size();
  setSpriteFrame(
      SpriteFrame::createWithTexture(std::move(texture), {0, 0, size.width, size.height}));
}

TexturePtr Sprite::texture() const { return frame_ ? frame_->texture() : nullptr; }

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) {
  if (!frame_ || !frame_->texture()) return;
  const Texture& texture = *frame_->texture();
  const Rect rect = frame_->rect();
  // A frame cut larger than its picture shows only what the picture has, from its top left.
  const float width = std::min(rect.size.width, texture.size().width - rect.origin.x);
  // With a rectangle starting at y 100 and 64 high in a picture 128 high, 28 rows remain.
  const float height = std::min(rect.size.height, texture.size().height - rect.origin.y);
  if (width <= 0 || height <= 0) return;
  Quad quad;
  // The renderer holds this plain pointer in its pending list until flush(), so the texture must
  // live that long.
  quad.texture = frame_->texture().get();
  quad.source = {rect.origin.x, rect.origin.y, width, height};
  // The source is cut at its lower end while node y grows upwards, so the quad's bottom is raised
  // to keep the top in place: 28 of 64 rows start at y 36 and still end at 64.
  const Vec2 bottomLeft = nodeToWorld.apply({0, rect.size.height - height});
  // A negative scale gives a negative size, which Renderer::place turns into mirroring.
  quad.destination = {bottomLeft.x, bottomLeft.y, width * nodeToWorld.scaleX,
                      height * nodeToWorld.scaleY};
  quad.flippedX = flippedX_;
  quad.color = color_;
  quad.opacity = opacity;
  quad.blend = blend_;
  // Lets the software renderer use copyFor, on the ground that this size comes back frame after
  // frame.
  quad.steadySize = true;
  renderer.drawQuad(quad);
}

} // namespace engine
