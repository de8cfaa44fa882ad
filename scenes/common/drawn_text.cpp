#include "scenes/common/drawn_text.hpp"

#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/text.hpp"
#include "engine/utf8.hpp"

namespace drawn {

namespace {

constexpr int kColumns = 16;
// One letter's cell in the picture, in pixels.
constexpr float kCellWidth = 32, kCellHeight = 48;
// The letters are monospaced: each one advances 0.6 of the font size, which is 0.75 of the
// cell, and sits in the middle of its cell.
constexpr float kAdvance = 0.45f;
// The fonts' letters are as big as the picture's: three quarters of the cell.
constexpr float kLetterSize = 0.75f;

engine::TexturePtr letters() {
  auto texture = engine::Director::instance().textureCache().addImage(kLettersPicture);
  if (!texture) {
    static bool reported = false;
    if (!reported) engine::log("image not found :%s", kLettersPicture);
    reported = true;
  }
  return texture;
}

} // namespace

float lettersWidth(const std::string& text, float height) {
  size_t letters = 0;
  for (char c : text)
    if (!engine::utf8::continues(c)) ++letters;
  return static_cast<float>(letters) * kAdvance * height;
}

float textWidth(const std::string& text, float height) {
  if (!engine::textAvailable()) return lettersWidth(text, height);
  return engine::measureText(text, height * kLetterSize).width;
}

float fittedHeight(const std::string& text, float height, float width) {
  const float wide = textWidth(text, height);
  if (wide <= width || wide <= 0) return height;
  // Hinted letters do not shrink exactly in proportion; a step more makes sure.
  float fitted = height * width / wide;
  while (fitted > 1 && textWidth(text, fitted) > width) fitted *= 0.95f;
  return fitted;
}

engine::NodePtr makeText(const std::string& text, engine::Vec2 at, float height,
                         engine::Color3B color, Align align) {
  auto shown = engine::TextLine::create(text, height * kLetterSize, color);
  if (!shown) return makeLettersText(text, at, height, color, align);
  auto line = engine::Node::create();
  const engine::Size size = shown->contentSize();
  const float left = align == Align::Left     ? at.x
                     : align == Align::Centre ? at.x - size.width / 2
                                              : at.x - size.width;
  line->setPosition(left, at.y - height / 2);
  line->setContentSize({size.width, height});
  // The line's own box (ascent and descent) sits in the middle of the cell.
  shown->setPosition(0, (height - size.height) / 2);
  line->addChild(shown);
  return line;
}

engine::NodePtr makeLettersText(const std::string& text, engine::Vec2 at, float height,
                                engine::Color3B color, Align align) {
  auto line = engine::Node::create();
  const float width = lettersWidth(text, height);
  const float left = align == Align::Left     ? at.x
                     : align == Align::Centre ? at.x - width / 2
                                              : at.x - width;
  line->setPosition(left, at.y - height / 2);
  line->setContentSize({width, height});
  auto texture = letters();
  if (!texture) return line;
  const float scale = height / kCellHeight;
  size_t place = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A letter beyond ASCII is one '?', however many bytes it takes.
    if (engine::utf8::continues(text[i])) continue;
    int code = static_cast<unsigned char>(text[i]);
    const size_t column = place++;
    if (code == ' ') continue;
    if (code < 33 || code > 126) code = '?';
    const int index = code - 32;
    const engine::Rect cell{static_cast<float>(index % kColumns) * kCellWidth,
                            static_cast<float>(index / kColumns) * kCellHeight, kCellWidth,
                            kCellHeight};
    auto glyph = engine::Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, cell));
    glyph->setScale(scale);
    glyph->setColor(color);
    glyph->setPosition((static_cast<float>(column) + 0.5f) * kAdvance * height, height / 2);
    line->addChild(glyph);
  }
  return line;
}

engine::SpritePtr makeBox(const engine::Rect& rect, engine::Color3B color, uint8_t opacity) {
  auto box = engine::Sprite::createWithTexture(engine::Texture::blank(4, 4));
  box->setScaleX(rect.size.width / 4);
  box->setScaleY(rect.size.height / 4);
  box->setPosition(rect.midX(), rect.midY());
  box->setColor(color);
  box->setOpacity(opacity);
  return box;
}

} // namespace drawn
