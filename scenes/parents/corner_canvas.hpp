#pragma once
// What every page of the parents' corner is drawn with: lines of text and buttons in the
// page's language, mirrored for a language read from the right, and the buttons' presses.
// A button counts when the finger went down and came up on it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/events.hpp"
#include "engine/node.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/parents/corner_tags.hpp"

namespace parents {

// The corner is drawn in the game's plain text and boxes.
using drawn::Align;
using drawn::fittedHeight;
using drawn::makeBox;
using drawn::makeText;
using drawn::textWidth;

class CornerCanvas : public engine::Node, public CornerTags {
public:
  // The box of a button on the page now, or none.
  engine::NodePtr button(int tag) const;
  // Every line of text on the page now, top to bottom.
  std::vector<std::string> texts() const;
  // The height of the smallest text on the page now (buttons' labels included).
  float smallestTextHeight() const;

protected:
  static constexpr engine::Color3B kPageColour{38, 50, 56};
  static constexpr engine::Color3B kButtonColour{84, 110, 122};
  static constexpr engine::Color3B kChosenColour{0, 137, 123};
  static constexpr engine::Color3B kWarningColour{198, 40, 40};
  static constexpr engine::Color3B kWhite{255, 255, 255};
  static constexpr engine::Color3B kSoft{176, 190, 197};
  static constexpr engine::Color3B kBarColour{255, 202, 40};
  // How wide a line across the page may be.
  static constexpr float kPageRoom = 1024 - 2 * 40;

  // Takes everything off the page.
  void clearPage();
  // The page is drawn in `language`; when `mayMirror`, from the right in a language read so.
  void setLanguage(const std::string& language, bool mayMirror);
  // The lines of the page in reading order, once it is drawn.
  void sortTexts();

  std::string say(const std::string& id,
                  const std::vector<std::pair<std::string, std::string>>& values = {}) const;
  const std::string& language() const { return language_; }
  // Where a point or box drawn for a left-to-right page stands on this page: mirrored in a
  // language read from the right.
  float placedX(float x) const;
  engine::Rect placed(const engine::Rect& rect) const;
  // With `room`, the letters get smaller where the line would be wider (a longer language).
  void addText(const std::string& text, engine::Vec2 at, float height, int align, float room = 0);
  void addButton(int tag, const engine::Rect& rect, const std::string& label, bool chosen,
                 std::function<void()> press);
  void addButton(int tag, const engine::Rect& rect, const std::string& label,
                 engine::Color3B colour, std::function<void()> press);

  bool onTouchBegan(const engine::Touch& touch);
  void onTouchEnded(const engine::Touch& touch);
  void forgetTouch() { touchId_ = -1; }

private:
  struct Button {
    int tag;
    engine::Rect rect;
    std::function<void()> press;
  };

  std::vector<Button> buttons_;
  std::vector<std::pair<float, std::string>> texts_; // height on the page, text
  float smallestText_ = 0;
  std::string language_ = "en";
  bool mirrored_ = false;
  engine::Vec2 touchStart_;
  int touchId_ = -1;
};

} // namespace parents
