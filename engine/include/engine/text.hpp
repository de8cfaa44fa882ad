#pragma once
// Words in any script: lines of text drawn with the game's own fonts, so a name typed in
// Chinese, Arabic or with accents shows as a parent typed it. The fonts live in one folder:
// DejaVu Sans for most scripts, Droid Sans Fallback for Chinese, Japanese and
// Korean, Lohit Devanagari for Hindi. They are opened on first use; while one is missing (a page
// whose fonts have not arrived yet) the folder is looked at again at most once a second of game
// time, and callers draw with something else meanwhile. Sizes are design points; a line is drawn at
// the pixels of the screen it lands on, so words stay sharp on a large window.

#include <memory>
#include <string>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"

namespace engine {

// The fonts' file names, in the folder.
inline constexpr const char* kRegularFont = "DejaVuSans.ttf";
inline constexpr const char* kFallbackFont = "DroidSansFallbackFull.ttf";
inline constexpr const char* kDevanagariFont = "Lohit-Devanagari.ttf";

// A new folder forgets the fonts of the old one; they are opened again on first use.
void setFontFolder(const std::string& folder);
std::string fontFolder();

// True when lines can be drawn now: the regular font is open (the fallback helps where it can).
bool textAvailable();

// The width and height of a line, in points, at `size` points a letter (the font's em);
// zero when there are no fonts.
Size measureText(const std::string& utf8, float size);

// The line as a picture, `pixelsPerPoint` pixels a point, in its colour on a clear ground;
// none without fonts or for a line with nothing to show. Pictures are kept by text, size,
// colour and scale, so a page drawn again and again renders each line once.
TexturePtr renderText(const std::string& utf8, float size, Color3B color, float pixelsPerPoint);
void clearTextCache();
size_t textCacheSize();

// Text as it is safe to draw: every byte that is not part of valid UTF-8 becomes U+FFFD,
// control characters go.
std::string cleanUtf8(const std::string& text);

// True when every letter of the line can be drawn now: each has its glyph in a font that is
// open, or (without fonts) the line is plain ASCII, which the letters picture has.
bool canDraw(const std::string& utf8);

// True when the line reads from the right: its first letter is Arabic or Hebrew.
bool readsRightToLeft(const std::string& text);

// One line of text on stage. Its content size is the line's size in points at scale 1,
// its origin the bottom left of the line; it renders itself when first drawn, at the
// drawing surface's pixels.
class TextLine : public Node {
public:
  // None when the fonts are not there.
  static std::shared_ptr<TextLine> create(const std::string& utf8, float size, Color3B color);
  TextLine(std::string text, float size, Color3B color);

  const std::string& text() const { return text_; }
  float fontSize() const { return size_; }
  // The picture last drawn (none before the first frame).
  const TexturePtr& picture() const { return picture_; }

  void draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) override;

private:
  std::string text_;
  float size_;
  Color3B color_;
  TexturePtr picture_;
  float pictureScale_ = 0;
};

} // namespace engine
