// The report as a parent sees it in the corner, drawn by the game itself,
// after a child has played with some mistakes.

#include <gmock/gmock.h>

#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "assets/asset_checker.hpp"
#include "energy/energy_support.hpp"
#include "engine/clock.hpp"
#include "luggage/luggage_support.hpp"
#include "parents_support.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/learning_record.hpp"
#include "store/practice.hpp"

namespace {

using namespace parents_test;
using testing::Contains;
using testing::HasSubstr;

// An energy game with one wrong sum and a luggage game with one wrong bag, back in the hub.
void playWithMistakes(harness::Game& game) {
  progress::setShouFirst("energyFirst");
  progress::setShouFirst("bagFirst");
  game.start(KemoEnergyScene::createScene());
  game.advance(energy_test::kTouchesOn);
  // Three questions, the second answered wrong once before it is put right, keep four answers, at
  // indexes 0 to 3. The two bags dropped later take 4 and 5, which the first test below relies on.
  for (int question = 0; question < 3; ++question) {
    const energy_test::Question asked = energy_test::questionOnScreen(game);
    // The wrong number lies ten away from the right one, down when the answer is above 50 and up
    // otherwise: 57 gives 47, 50 gives 60. It therefore differs from the answer and stays above
    // zero.
    if (question == 1) {
      energy_test::typeNumber(game,
                              asked.answer() > 50 ? asked.answer() - 10 : asked.answer() + 10);
      energy_test::press(game, energy_test::kConfirm);
      game.advance(1);
    }
    // The question read before the mistake still holds here, since a wrong answer leaves it
    // standing.
    energy_test::typeNumber(game, asked.answer());
    energy_test::press(game, energy_test::kConfirm);
    game.advance(energy_test::kBarFill + energy_test::kTouchesOn);
  }
  auto bag = luggage_test::startLuggage(game);
  // A failed ASSERT leaves this helper but not the test that called it, so a test that depends on
  // the whole play has to check the record itself.
  ASSERT_TRUE(luggage_test::waitForRequest(game, *bag));
  luggage_test::dropOnCharacter(game, *luggage_test::wrongBag(game));
  ASSERT_TRUE(luggage_test::waitForRequest(game, *bag));
  luggage_test::dropOnCharacter(game, *luggage_test::rightBag(game));
  game.start(KemoChooseScene::createScene(false));
  game.advance(12);
}

TEST(ReportPage, ShowsTheWeeksFiguresAndTheMixUpsOfThePlay) {
  harness::Game game;
  playWithMistakes(game);
  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 6u);
  const std::string colourAsked = kept[4].asked, colourGiven = kept[4].given;

  openSettings(game);
  tapButton(game, ParentsCorner::kReportTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Report);
  const auto texts = corner()->texts();
  // The medians depend on the timing of the play, so these lines are compared by their beginning.
  // A backward search from position 0 can match at the start of a line and nowhere else.
  auto startsWith = [&texts](const std::string& start) {
    return std::any_of(texts.begin(), texts.end(),
                       [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  // The question first answered wrong counts among the three but not among the two. The single bag
  // request gives 0/1, because its right bag was the second try.
  EXPECT_TRUE(startsWith("Energy sums: 2/3, ")) << testing::PrintToString(texts);
  EXPECT_TRUE(startsWith("Bag colours: 0/1, "));
  EXPECT_TRUE(startsWith("Seat sums: not played"));
  EXPECT_THAT(texts, Contains(colourAsked + " -> " + colourGiven + " x1"));
  EXPECT_THAT(texts, Contains("Too few sums yet to say.").Times(0));
  EXPECT_THAT(texts, Contains("No puzzle finished yet."));
  // Drawn headless like every other page.
  const auto shot = game.dataDir() / "report.png";
  ASSERT_TRUE(game.runner().screenshot(shot.string()));
  EXPECT_GT(std::filesystem::file_size(shot), 10'000u);

  tapButton(game, ParentsCorner::kBackTag);
  EXPECT_EQ(corner()->page(), ParentsCorner::Page::Settings);
}

// The shortest of the hub's labels in the pack: the sign and the digits of the child's coins
// on the map, the only writing a child meets there (the rest of the hub is pictures).
float hubLabelHeight() {
  std::ifstream in(assets::builtPackRoot() + "/placeholder-labels.txt");
  float shortest = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string path, box, text;
    if (!std::getline(fields, path, '\t') || !std::getline(fields, box, '\t') ||
        !std::getline(fields, text))
      continue;
    if (path.find("map_ui/") == std::string::npos) continue;
    float x = 0, y = 0, w = 0, h = 0;
    std::istringstream(box) >> x >> y >> w >> h;
    if (shortest == 0 || h < shortest) shortest = h;
  }
  return shortest;
}

TEST(ReportPage, ItsSmallestTextIsAsLargeAsTheHubsLabelsAndItSaysWhatTheFiguresMean) {
  harness::Game game;
  playWithMistakes(game);
  openSettings(game);
  tapButton(game, ParentsCorner::kReportTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Report);
  const float hub = hubLabelHeight();
  // With no labels found the height would be 0, and the comparison below would then pass for text
  // of any size.
  ASSERT_GT(hub, 10) << "the pack's labels were not found";
  EXPECT_GE(corner()->smallestTextHeight(), hub);
  const auto texts = corner()->texts();
  EXPECT_THAT(texts, Contains(HasSubstr("Median: the middle time")));
  EXPECT_THAT(texts, Contains(HasSubstr("with no hint")));
}

// "Follow my child" gives each sum it draws a reason; a parent sees the sum that came back
// even when new sums of the child's range were drawn after it, and each reason once.
TEST(ReportPage, TheSumThatCameBackStaysInSightAfterTheRangesSums) {
  harness::Game game;
  learning::openRecord();
  const int64_t now = engine::calendarSeconds();
  practice::keepChoice("energy", "13+3", "13 + 3 came back: wrong twice, last today", now);
  for (const char* sum : {"15-6", "13+6", "4+9"})
    practice::keepChoice("energy", sum, "sums up to 20 to begin with", now);
  practice::keepChoice("food", "apple", "apple asked again: mixed up once, with bread", now);

  openSettings(game);
  tapButton(game, ParentsCorner::kReportTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Report);
  const auto texts = corner()->texts();
  EXPECT_THAT(texts, Contains("13 + 3 came back: wrong twice, last today"))
      << testing::PrintToString(texts);
  EXPECT_THAT(texts, Contains("sums up to 20 to begin with").Times(1));
  EXPECT_THAT(texts, Contains(HasSubstr("apple asked again")));
}

} // namespace
