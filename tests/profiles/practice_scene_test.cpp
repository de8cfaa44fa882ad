// "Follow my child" in the energy game itself: the sum the child got wrong yesterday is
// asked again, the others come from the child's range, and the report says why. The
// game's own draw stays the default.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "energy/energy_support.hpp"
#include "engine/clock.hpp"
#include "luggage/luggage_support.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/learning_record.hpp"
#include "store/practice.hpp"
#include "store/settings.hpp"

namespace {

using testing::HasSubstr;

// Puts one wrong first try at an energy sum into the record, as if given a day ago. The default
// expected answer belongs to 7+5, so a caller with another sum must pass its own.
void wrongYesterday(const std::string& asked, int given, const std::string& expected = "12") {
  learning::Answer answer;
  answer.game = learning::kEnergy;
  answer.asked = asked;
  answer.expected = expected;
  answer.given = std::to_string(given);
  answer.firstTry = true;
  answer.seconds = 5;
  // 24 * 3600 is 86400 seconds, one full day back on the game's calendar, which the report words
  // as "last yesterday".
  answer.when = engine::calendarSeconds() - 24 * 3600;
  ASSERT_TRUE(learning::recordAnswer(answer));
}

// Loads the settings first and changes one field, so saving keeps the parent's other choices.
void choosePractice(settings::Practice practice) {
  settings::ParentSettings values = settings::load();
  values.practice = practice;
  ASSERT_TRUE(settings::save(values));
}

// The mistake and the setting are both stored before the scene is created, so they are there when
// it draws its questions.
TEST(FollowMyChild, YesterdaysWrongSumIsAskedAgainAndTheReportSaysWhy) {
  harness::Game game(energy_test::startingInScene());
  learning::openRecord();
  wrongYesterday("7+5", 11);
  choosePractice(settings::Practice::FollowMyChild);
  game.start(KemoEnergyScene::createScene());
  game.advance(energy_test::kTouchesOn);
  auto scene = energy_test::energy(game);
  ASSERT_TRUE(scene);
  EXPECT_THAT(scene->answersLeft(), testing::Contains(12));
  EXPECT_EQ(scene->answersLeft().size(), 3u);

  // Each question right at once; the one whose answer is 12 shows 7 + 5.
  bool sawIt = false;
  // Answers each question correctly and waits out the bar before reading the next one, so all
  // three are seen.
  for (int question = 0; question < 3; ++question) {
    const energy_test::Question shown = energy_test::questionOnScreen(game);
    // The place of the repeated sum among the three is not fixed, so it is found by its answer. A
    // question such as 8 + 4 also gives 12 and would fail here, since only 7 + 5 was got wrong.
    if (shown.answer() == 12) {
      EXPECT_EQ(shown.first, 7);
      EXPECT_EQ(shown.second, 5);
      EXPECT_FALSE(shown.difference);
      sawIt = true;
    } else {
      // A first range of sums up to 20.
      EXPECT_LE(shown.answer(), 20);
      EXPECT_LE(shown.first, 20);
    }
    energy_test::typeNumber(game, shown.answer());
    energy_test::press(game, energy_test::kConfirm);
    game.advance(energy_test::kBarFill + 1);
  }
  // Without this the test would pass when no question had the answer 12, as the checks on 7 and 5
  // would never run.
  EXPECT_TRUE(sawIt);
  const std::string report = parents::reportText(parents::buildReport());
  EXPECT_THAT(report, HasSubstr("Practice: follow my child"));
  EXPECT_THAT(report, HasSubstr("7+5: 7 + 5 came back: wrong once, last yesterday"));
}

// A colour request has the same word as asked and expected, so the mix-up shows only in what was
// given. Serving one request correctly adds a second answer to the record, and its asked colour
// tells which request came first.
TEST(FollowMyChild, TheColourMixedUpYesterdayIsAskedFirst) {
  harness::Game game(luggage_test::startingInScene());
  learning::openRecord();
  learning::Answer mixUp;
  mixUp.game = learning::kLuggage;
  mixUp.asked = mixUp.expected = "purple";
  mixUp.given = "blue";
  mixUp.firstTry = true;
  mixUp.when = engine::calendarSeconds() - 24 * 3600;
  ASSERT_TRUE(learning::recordAnswer(mixUp));
  choosePractice(settings::Practice::FollowMyChild);
  auto bag = luggage_test::startLuggage(game);
  ASSERT_TRUE(luggage_test::waitForRequest(game, *bag));
  luggage_test::dropOnCharacter(game, *luggage_test::rightBag(game));
  const auto kept = learning::keptAnswers();
  // The mix-up stored above and the bag just dropped; the newest is last.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.back().asked, "purple");
  EXPECT_TRUE(kept.back().right);
  EXPECT_THAT(parents::reportText(parents::buildReport()),
              HasSubstr("purple: purple asked again: mixed up once, with blue, last yesterday"));
}

// Sums an edited or damaged record may hold: the game plays its three questions to the end,
// each one the pad can answer, and never asks the recorded one.
TEST(FollowMyChild, ARecordedSumThePadCannotAnswerIsNeverAsked) {
  struct Case {
    const char* asked;
    const char* expected;
  };
  // The answers are 0, 0, -7 and 1998, all outside the 1 to 99 that every question is held to
  // below. The child's given answer is 1 each time, so each sum counts as a mistake that could
  // otherwise come back.
  for (const Case& c :
       {Case{"0+0", "0"}, Case{"3-3", "0"}, Case{"2-9", "-7"}, Case{"999+999", "1998"}}) {
    SCOPED_TRACE(c.asked);
    harness::Game game(energy_test::startingInScene());
    learning::openRecord();
    wrongYesterday(c.asked, 1, c.expected);
    choosePractice(settings::Practice::FollowMyChild);
    game.start(KemoEnergyScene::createScene());
    game.advance(energy_test::kTouchesOn);
    auto scene = energy_test::energy(game);
    ASSERT_TRUE(scene);
    for (int question = 0; question < 3; ++question) {
      const energy_test::Question shown = energy_test::questionOnScreen(game);
      EXPECT_GE(shown.answer(), 1);
      EXPECT_LE(shown.answer(), 99);
      energy_test::typeNumber(game, shown.answer());
      energy_test::press(game, energy_test::kConfirm);
      // Waits for touches as well as the bar, so the next question can be typed; after the third,
      // the same wait must reach the closing scene.
      game.advance(energy_test::kBarFill + energy_test::kTouchesOn);
    }
    EXPECT_EQ(game.runningClass(), "KemoWonderfulScene");
    EXPECT_THAT(parents::reportText(parents::buildReport()), testing::Not(HasSubstr("came back")));
  }
}

// The wrong sum is recorded but no practice is chosen, so the default must ignore it. The game and
// firstQuestionIn start from the same calendar base, which makes the two draws comparable number
// by number.
TEST(FollowMyChild, AsDesignedTheGameDrawsAsItAlwaysHas) {
  const int64_t base = harness::Options().calendarBase;
  harness::Game game(energy_test::startingInScene(base));
  learning::openRecord();
  wrongYesterday("7+5", 11);
  game.start(KemoEnergyScene::createScene());
  game.advance(energy_test::kTouchesOn);
  const energy_test::Question expected = energy_test::firstQuestionIn(base);
  const energy_test::Question shown = energy_test::questionOnScreen(game);
  EXPECT_EQ(shown.first, expected.first);
  EXPECT_EQ(shown.second, expected.second);
  EXPECT_TRUE(practice::keptChoices(10).empty());
  EXPECT_THAT(parents::reportText(parents::buildReport()), HasSubstr("Practice: as designed"));
}

} // namespace
