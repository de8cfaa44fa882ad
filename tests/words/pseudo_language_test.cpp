// A language longer than any the game has: every line 40 % longer and accented, made here
// from the game's list of lines. The parents' corner laid out in it keeps every word on the
// screen, inside its button where it is a button's, and clear of every other word.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/text.hpp"
#include "parents/parents_support.hpp"
#include "store/learning_record.hpp"
#include "store/practice.hpp"
#include "store/profiles.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

using namespace parents_test;

constexpr const char* kPseudo = "qps";

// "Back" as "[Ƀáçķ ẋẋ]": accented, and with letters added until it is 40 % longer; the values
// a line puts in stay as they are.
std::string pseudo(const std::string& english) {
  static const std::pair<char, const char*> kAccented[] = {
      {'a', "á"}, {'c', "ç"}, {'e', "é"}, {'i', "î"}, {'n', "ñ"}, {'o', "ö"}, {'u', "ü"},
      {'y', "ý"}, {'A', "Å"}, {'C', "Ç"}, {'E', "É"}, {'I', "Î"}, {'O', "Ö"}, {'U', "Ü"}};
  std::string out = "[";
  bool inValue = false;
  size_t letters = 0;
  for (char c : english) {
    inValue = c == '{' ? true : c == '}' ? false : inValue;
    const char* accented = nullptr;
    for (const auto& [plain, with] : kAccented)
      if (c == plain && !inValue) accented = with;
    out += accented ? accented : std::string(1, c);
    ++letters;
  }
  const auto added = static_cast<size_t>(std::ceil(static_cast<double>(letters) * 0.4));
  out += " ";
  for (size_t i = 1; i < added; ++i) out += "ẋ";
  return out + "]";
}

struct InPseudoLanguage {
  InPseudoLanguage() {
    std::vector<words::PoEntry> entries;
    for (const words::Line& line : words::builtIn().lines())
      entries.push_back({line.id, line.english, pseudo(line.english), false, line.at});
    words::addLanguage(kPseudo, entries);
    words::setDeviceLanguage(kPseudo);
  }
  ~InPseudoLanguage() {
    words::setDeviceLanguage("en");
    words::removeLanguage(kPseudo);
  }
};

struct Box {
  std::string text;
  engine::Rect rect;
};

engine::Rect worldBox(const engine::Node& node) {
  const engine::Vec2 a = node.convertToWorldSpace({0, 0});
  const engine::Vec2 b =
      node.convertToWorldSpace({node.contentSize().width, node.contentSize().height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void collectLines(const engine::Node& node, std::vector<Box>& boxes) {
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child))
      boxes.push_back({line->text(), worldBox(*line)});
    collectLines(*child, boxes);
  }
}

bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1) {
  return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
         inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

// Letters' boxes reach above and below the letters themselves; two lines may touch by that.
bool overlap(const engine::Rect& a, const engine::Rect& b, float slack = 2) {
  return a.minX() < b.maxX() - slack && b.minX() < a.maxX() - slack &&
         a.minY() < b.maxY() - slack && b.minY() < a.maxY() - slack;
}

// Every word of the page on the screen, inside its button or clear of every button, and
// clear of every other word.
void expectLaidOut(const std::string& page) {
  SCOPED_TRACE(page);
  std::vector<Box> lines;
  collectLines(*corner(), lines);
  ASSERT_FALSE(lines.empty());
  const engine::Rect screen{0, 0, 1024, 768};
  std::vector<engine::Rect> buttons;
  for (const auto& button : corner()->children())
    if (button->tag() > 0 && corner()->button(button->tag())) buttons.push_back(worldBox(*button));
  for (size_t i = 0; i < lines.size(); ++i) {
    const Box& line = lines[i];
    EXPECT_TRUE(inside(line.rect, screen)) << line.text << " runs off the screen";
    for (const engine::Rect& button : buttons) {
      if (overlap(line.rect, button, 0)) {
        EXPECT_TRUE(inside(line.rect, button)) << line.text << " runs out of its button";
      }
    }
    for (size_t j = i + 1; j < lines.size(); ++j) {
      EXPECT_FALSE(overlap(line.rect, lines[j].rect))
          << "\"" << line.text << "\" and \"" << lines[j].text << "\" overlap";
    }
  }
}

TEST(PseudoLanguage, EveryLineIsLongerAccentedAndKeepsItsValues) {
  EXPECT_EQ(pseudo("Back"), "[Báçk ẋ]");
  EXPECT_EQ(pseudo("Playing: {name}"), "[Pláýîñg: {name} ẋẋẋẋẋ]");
}

TEST(PseudoLanguage, TheCornersPagesKeepEveryWordInItsPlace) {
  InPseudoLanguage language;
  harness::Game game;
  // A second child, so the pages say who plays; a record, so the report has every list.
  ASSERT_TRUE(profiles::add());
  const int64_t now = engine::calendarSeconds();
  for (const char* asked : {"8+5", "9-3"}) {
    learning::Answer answer;
    answer.game = "energy";
    answer.asked = answer.expected = asked;
    answer.given = "1";
    answer.firstTry = true;
    answer.seconds = 12;
    answer.when = now;
    ASSERT_TRUE(learning::recordAnswer(answer));
  }
  practice::keepChoice("energy", "8+5",
                       "8 + 5 came back: wrong twice, last yesterday, right once since", now);
  holdCornerButton(game);
  ASSERT_TRUE(corner());
  ASSERT_EQ(words::textIn("corner.gate.title", kPseudo), pseudo("For grown-ups"));
  expectLaidOut("gate");
  tapButton(game, ParentsCorner::kGateChoiceTag + gateChoice(true));
  expectLaidOut("settings");
  tapButton(game, ParentsCorner::kHelpsTag);
  expectLaidOut("helps");
  tapButton(game, ParentsCorner::kBackTag);
  tapButton(game, ParentsCorner::kResetTag);
  expectLaidOut("reset");
  tapButton(game, ParentsCorner::kKeepTag);
  tapButton(game, ParentsCorner::kReportTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Report);
  expectLaidOut("report");
  tapButton(game, ParentsCorner::kBackTag);
  tapButton(game, ParentsCorner::kChildrenTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Children);
  expectLaidOut("children");
  const int second = profiles::children().back().slot;
  tapButton(game, ParentsCorner::kChildNameTag + second);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Rename);
  expectLaidOut("name");
  tapButton(game, ParentsCorner::kBackTag);
  tapButton(game, ParentsCorner::kChildRemoveTag + second);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::ConfirmRemove);
  expectLaidOut("remove");
  tapButton(game, ParentsCorner::kRemoveTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::ConfirmRemoveAgain);
  expectLaidOut("remove again");
}

} // namespace
