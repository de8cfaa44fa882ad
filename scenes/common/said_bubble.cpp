#include "scenes/common/said_bubble.hpp"

#include <SDL.h>

#include <algorithm>

#include "assets/manifest.hpp"
#include "assets/voices.hpp"
#include "engine/sprite.hpp"
#include "scenes/common/drawn_text.hpp"
#include "store/settings.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace said {

namespace {

constexpr engine::Color3B kPaper{255, 255, 255};
constexpr engine::Color3B kEdge{69, 90, 100};
constexpr engine::Color3B kInk{38, 50, 56};
constexpr float kBubbleHeight = 110;
constexpr float kPictureHeight = 84;
constexpr float kWordHeight = 44;
constexpr float kCaptionHeight = 34;
constexpr float kPadding = 14;
constexpr float kEdgeWidth = 3;
// The tail between the bubble and whoever speaks: rows of paper narrowing towards its tip.
constexpr int kTailRows = 6;
constexpr float kTailRowHeight = 4, kTailWidth = 26, kTailInset = 28;
constexpr float kTailReach = kTailRows * kTailRowHeight;
constexpr float kCaptionRoom = 1024 - 2 * 40 - 2 * kPadding;
// Room kept between a bubble and the screen's edge, and between its tail and the speaker.
constexpr float kScreenMargin = 12, kSpeakerGap = 6;
constexpr float kScreenWidth = 1024, kScreenHeight = 768;

// A speech bubble: a white card with a dark edge, `box` in its parent, and a tail from its
// bottom (or, when the speaker is below nothing but the bubble's top, from its top) whose
// tip is at `tipX` in the card. Its box (the card's) is what it covers; the tail reaches out.
engine::NodePtr card(const engine::Rect& box, float tipX, bool tailUp) {
  const float width = box.size.width, height = box.size.height;
  auto node = std::make_shared<engine::Node>();
  node->setContentSize(box.size);
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition({box.midX(), box.midY()});
  auto tail = [&](float grow, engine::Color3B colour) {
    for (int row = 0; row < kTailRows; ++row) {
      const float rowWidth = kTailWidth * (1 - static_cast<float>(row) / kTailRows) + 2 * grow;
      const float rowOut = kTailRowHeight * static_cast<float>(row + 1) + grow;
      const float bottom = tailUp ? height + rowOut - kTailRowHeight - grow : -rowOut;
      node->addChild(
          drawn::makeBox({tipX - rowWidth / 2, bottom, rowWidth, kTailRowHeight + grow}, colour));
    }
  };
  tail(kEdgeWidth, kEdge);
  node->addChild(drawn::makeBox(
      {-kEdgeWidth, -kEdgeWidth, width + 2 * kEdgeWidth, height + 2 * kEdgeWidth}, kEdge));
  node->addChild(drawn::makeBox({0, 0, width, height}, kPaper));
  tail(0, kPaper);
  return node;
}

} // namespace

engine::Rect seenBox(const engine::Sprite& sprite) {
  const engine::Rect box = sprite.boundingBox();
  const auto& frame = sprite.spriteFrame();
  SDL_Surface* pixels = frame && frame->texture() ? frame->texture()->surface() : nullptr;
  if (!pixels || pixels->format->BytesPerPixel != 4 ||
      !SDL_ISPIXELFORMAT_ALPHA(pixels->format->format))
    return box;
  // The frame's part of the picture, kept inside the surface whatever the frame says.
  const engine::Rect part = frame->rect();
  const int left = std::clamp(static_cast<int>(part.minX()), 0, pixels->w);
  const int top = std::clamp(static_cast<int>(part.minY()), 0, pixels->h);
  const int right = std::clamp(static_cast<int>(part.maxX()), left, pixels->w);
  const int bottom = std::clamp(static_cast<int>(part.maxY()), top, pixels->h);
  if (right <= left || bottom <= top) return box;
  int seenLeft = right, seenRight = left - 1, seenTop = bottom, seenBottom = top - 1;
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return box;
  for (int y = top; y < bottom; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                      static_cast<ptrdiff_t>(y) * pixels->pitch);
    for (int x = left; x < right; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], pixels->format, &r, &g, &b, &a);
      if (a < 32) continue; // a shadow's edge or a glow is not the speaker
      seenLeft = std::min(seenLeft, x);
      seenRight = std::max(seenRight, x);
      seenTop = std::min(seenTop, y);
      seenBottom = std::max(seenBottom, y);
    }
  }
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  if (seenRight < seenLeft) return box;
  // Pixel rows count down from the top, the box's y up from the bottom; a mirrored picture
  // shows its columns the other way round.
  const float sx = box.size.width / static_cast<float>(right - left);
  const float sy = box.size.height / static_cast<float>(bottom - top);
  const float fromLeft = sprite.isFlippedX() ? static_cast<float>(right - 1 - seenRight)
                                             : static_cast<float>(seenLeft - left);
  return {box.minX() + fromLeft * sx, box.minY() + static_cast<float>(bottom - 1 - seenBottom) * sy,
          static_cast<float>(seenRight - seenLeft + 1) * sx,
          static_cast<float>(seenBottom - seenTop + 1) * sy};
}

BubblePlace placeBubble(const engine::Rect& speaker, engine::Size size) {
  BubblePlace place;
  // Centred over the speaker, kept on the screen.
  const float left = std::clamp(speaker.midX() - size.width / 2, kScreenMargin,
                                std::max(kScreenMargin, kScreenWidth - kScreenMargin - size.width));
  const float above = speaker.maxY() + kSpeakerGap + kTailReach;
  place.tailUp = above + size.height > kScreenHeight - kScreenMargin;
  const float bottom =
      place.tailUp ? speaker.minY() - kSpeakerGap - kTailReach - size.height : above;
  place.box = {left, bottom, size.width, size.height};
  // The tip over the speaker's middle, as far as the bubble's rounded corners allow.
  const float inset = std::min(kTailInset, size.width / 2);
  place.tipX = std::clamp(speaker.midX() - left, inset, size.width - inset);
  return place;
}

engine::NodePtr showBubble(engine::Node& parent, const engine::Sprite& speaker,
                           const std::string& picture, const std::string& word, int zOrder,
                           const std::string& patternPicture) {
  removeBubble(parent);
  if (!settings::showWhatIsSaid()) return nullptr;
  auto shown = engine::Sprite::create(picture);
  float pictureWidth = 0;
  if (shown) {
    const engine::Size size = shown->contentSize();
    const float scale = size.height > 0 ? std::min(1.0f, kPictureHeight / size.height) : 1.0f;
    shown->setScale(scale);
    pictureWidth = size.width * scale;
    if (!patternPicture.empty()) {
      if (auto pattern = engine::Sprite::create(patternPicture)) {
        pattern->setPosition({size.width / 2, size.height / 2});
        shown->addChild(pattern, 1);
      }
    }
  }
  // Real letters where the fonts are there, so a word keeps its accents and tone marks.
  const float wordWidth = drawn::textWidth(word, kWordHeight);
  const float width = kPadding * 3 + pictureWidth + wordWidth;
  const BubblePlace place = placeBubble(seenBox(speaker), {width, kBubbleHeight});
  auto bubble = card(place.box, place.tipX, place.tailUp);
  if (shown) {
    shown->setPosition({kPadding + pictureWidth / 2, kBubbleHeight / 2});
    bubble->addChild(shown, 1);
  }
  bubble->addChild(drawn::makeText(word, {width - kPadding, kBubbleHeight / 2}, kWordHeight, kInk,
                                   drawn::Align::Right),
                   1);
  parent.addChild(bubble, zOrder, kBubbleTag);
  return bubble;
}

void removeBubble(engine::Node& parent) {
  while (auto old = parent.getChildByTag(kBubbleTag)) old->removeFromParent(true);
}

namespace {

// A spoken line's words, in letters small enough for the line to stay on the screen.
struct ShownLine {
  std::string words;
  float letters = 0;
  engine::Size size;
};

ShownLine lineOf(const std::string& clip) {
  ShownLine shown;
  shown.words = sentenceOf(clip);
  if (shown.words.empty()) return shown;
  shown.letters = drawn::fittedHeight(shown.words, kCaptionHeight, kCaptionRoom);
  shown.size = {drawn::textWidth(shown.words, shown.letters) + kPadding * 2,
                kCaptionHeight + kPadding};
  return shown;
}

engine::NodePtr showLineCard(engine::Node& parent, const ShownLine& line, const engine::Rect& box,
                             float tipX, bool tailUp, float seconds, int zOrder) {
  auto caption = card(box, tipX, tailUp);
  caption->addChild(drawn::makeText(line.words, {line.size.width / 2, line.size.height / 2},
                                    line.letters, kInk, drawn::Align::Centre),
                    1);
  parent.addChild(caption, zOrder, kCaptionTag);
  std::weak_ptr<engine::Node> weak = caption;
  caption->scheduleOnce("gone", seconds, [weak](float) {
    if (auto shown = weak.lock()) shown->removeFromParent(true);
  });
  return caption;
}

void removeCaption(engine::Node& parent) {
  while (auto old = parent.getChildByTag(kCaptionTag)) old->removeFromParent(true);
}

} // namespace

engine::NodePtr showCaption(engine::Node& parent, engine::Vec2 centre, const std::string& clip,
                            float seconds, int zOrder) {
  removeCaption(parent);
  if (!settings::showWhatIsSaid()) return nullptr;
  // In the child's language, any script, with the game's fonts (its letters picture until
  // they are there); a long line gets smaller letters rather than running off the screen.
  const ShownLine line = lineOf(clip);
  if (line.words.empty()) return nullptr;
  const float width = line.size.width, height = line.size.height;
  // The narrator is off the screen: the tail leans a little in from the side further from the
  // caption's middle, towards where the voice seems to come from.
  const engine::Rect box{centre.x - width / 2, centre.y - height / 2, width, height};
  const bool narratorOnTheRight = centre.x < kScreenWidth / 2;
  return showLineCard(parent, line, box, narratorOnTheRight ? width - kTailInset : kTailInset,
                      false, seconds, zOrder);
}

engine::NodePtr showLine(engine::Node& parent, const engine::Sprite* speaker,
                         const std::string& clip, float seconds, int zOrder) {
  const engine::Rect screen{0, 0, kScreenWidth, kScreenHeight};
  const bool speakerSeen = speaker && speaker->isVisible() && speaker->parent() == &parent &&
                           said::seenBox(*speaker).intersectsRect(screen);
  if (!speakerSeen) return showCaption(parent, kNarratorCentre, clip, seconds, zOrder);
  removeCaption(parent);
  if (!settings::showWhatIsSaid()) return nullptr;
  const ShownLine line = lineOf(clip);
  if (line.words.empty()) return nullptr;
  const BubblePlace place = placeBubble(seenBox(*speaker), line.size);
  return showLineCard(parent, line, place.box, place.tipX, place.tailUp, seconds, zOrder);
}

std::string sentenceOf(const std::string& clip) {
  const auto entry = assets::findAsset(clip);
  if (!entry) return {};
  const auto line = assets::spokenLineOf(*entry);
  // The words of the clip heard: the game's language where the art has it.
  const bool heardInLanguage = assets::heardClip(clip, words::language(), words::builtIn()) != clip;
  return words::textIn(line.id, heardInLanguage ? words::language() : line.language);
}

} // namespace said
