#include "scenes/parents/corner_canvas.hpp"

#include <algorithm>

#include "engine/audio.hpp"
#include "engine/text.hpp"
#include "scenes/common/drawn_text.hpp"
#include "words/words.hpp"

namespace parents {

engine::NodePtr CornerCanvas::button(int tag) const { return getChildByTag(tag); }

std::vector<std::string> CornerCanvas::texts() const {
  std::vector<std::string> lines;
  for (const auto& [height, text] : texts_) lines.push_back(text);
  return lines;
}

float CornerCanvas::smallestTextHeight() const { return smallestText_; }

bool CornerCanvas::onTouchBegan(const engine::Touch& touch) {
  // Every touch stops here: nothing behind the corner hears it.
  if (touchId_ < 0) {
    touchId_ = touch.id;
    touchStart_ = touch.location;
  }
  return true;
}

void CornerCanvas::onTouchEnded(const engine::Touch& touch) {
  if (touch.id != touchId_) return;
  touchId_ = -1;
  // A button counts when the finger went down and came up on it.
  for (const Button& candidate : buttons_) {
    if (!candidate.rect.containsPoint(touchStart_) || !candidate.rect.containsPoint(touch.location))
      continue;
    const auto press = candidate.press; // the page may be redrawn by it
    engine::AudioEngine::instance().playEffect("trainGame/music/button.mp3");
    press();
    return;
  }
}

void CornerCanvas::clearPage() {
  removeAllChildren(true);
  buttons_.clear();
  texts_.clear();
  smallestText_ = 0;
}

void CornerCanvas::setLanguage(const std::string& language, bool mayMirror) {
  language_ = language;
  mirrored_ = mayMirror && engine::readsRightToLeft(say("language.name"));
}

void CornerCanvas::sortTexts() {
  std::stable_sort(texts_.begin(), texts_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
}

std::string
CornerCanvas::say(const std::string& id,
                  const std::vector<std::pair<std::string, std::string>>& values) const {
  return words::textIn(id, language_, values);
}

float CornerCanvas::placedX(float x) const { return mirrored_ ? 1024 - x : x; }

engine::Rect CornerCanvas::placed(const engine::Rect& rect) const {
  if (!mirrored_) return rect;
  return {1024 - rect.maxX(), rect.origin.y, rect.size.width, rect.size.height};
}

void CornerCanvas::addText(const std::string& text, engine::Vec2 at, float height, int align,
                           float room) {
  if (room > 0) height = fittedHeight(text, height, room);
  if (mirrored_) at.x = 1024 - at.x, align = -align;
  const Align how = align < 0 ? Align::Left : align == 0 ? Align::Centre : Align::Right;
  addChild(makeText(text, at, height, kWhite, how), 2);
  texts_.emplace_back(at.y, text);
  if (smallestText_ == 0 || height < smallestText_) smallestText_ = height;
}

void CornerCanvas::addButton(int tag, const engine::Rect& rect, const std::string& label,
                             bool chosen, std::function<void()> press) {
  addButton(tag, rect, label, chosen ? kChosenColour : kButtonColour, std::move(press));
}

void CornerCanvas::addButton(int tag, const engine::Rect& designed, const std::string& label,
                             engine::Color3B colour, std::function<void()> press) {
  const engine::Rect rect = placed(designed);
  addChild(makeBox(rect, colour), 1, tag);
  const float height =
      fittedHeight(label, std::min(rect.size.height * 0.55f, 40.0f), rect.size.width - 12);
  addChild(makeText(label, {rect.midX(), rect.midY()}, height, kWhite, Align::Centre), 2);
  if (smallestText_ == 0 || height < smallestText_) smallestText_ = height;
  buttons_.push_back({tag, rect, std::move(press)});
}

} // namespace parents
