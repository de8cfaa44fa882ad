// The energy game's sums for the youngest: with "up to 10" or "up to 20"
// chosen, every answer and every number shown lies in the range and no
// difference goes below zero; the game's own draw stays the default; and the
// parents' report says which range was played.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "energy/energy_support.hpp"
#include "helps_support.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/learning_record.hpp"
#include "store/settings.hpp"

namespace {

using settings::SumsRange;

struct Shown {
  int first = 0, second = 0;
  bool difference = false;
};

Shown parse(const std::string& question) {
  Shown shown;
  const size_t sign = question.find_first_of("+-");
  shown.first = std::stoi(question.substr(0, sign));
  shown.second = std::stoi(question.substr(sign + 1));
  shown.difference = question[sign] == '-';
  return shown;
}

TEST(SumsRange, EveryNumberOfEveryQuestionLiesInTheChosenRange) {
  struct Case {
    SumsRange range;
    int largest;
  };
  for (const Case& c : {Case{SumsRange::UpTo10, 10}, Case{SumsRange::UpTo20, 20},
                        Case{SumsRange::AsDesigned, 99}}) {
    SCOPED_TRACE(settings::sumsRangeName(c.range));
    int largestSeen = 0;
    // One game after another, each drawn in a later calendar second.
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.sumsRange = c.range}));
    helps_test::firstPlaysDone();
    for (int round = 0; round < 15; ++round) {
      sceneNum = 5;
      game.start(KemoEnergyScene::createScene());
      auto energy = game.layer<KemoEnergyScene>();
      ASSERT_TRUE(energy);
      // Each of the three questions, answered right to bring the next.
      for (int question = 0; question < 3; ++question) {
        ASSERT_EQ(energy->answersLeft().size(), static_cast<size_t>(3 - question));
        const int answer = energy->answersLeft().front();
        const Shown shown = parse(energy->questionText());
        EXPECT_EQ(shown.difference ? shown.first - shown.second : shown.first + shown.second,
                  answer);
        for (int number : {answer, shown.first, shown.second}) {
          EXPECT_GE(number, 0) << energy->questionText();
          EXPECT_LE(number, c.largest) << energy->questionText();
          largestSeen = std::max(largestSeen, number);
        }
        EXPECT_GE(answer, 1);
        game.advance(energy_test::kTouchesOn);
        energy_test::typeNumber(game, answer);
        energy_test::press(game, energy_test::kConfirm);
        game.advance(energy_test::kBarFill);
        if (question == 2) break;
        if (HasFailure()) return;
      }
    }
    // The range is used, not just kept below: its top numbers do come up.
    EXPECT_GT(largestSeen, c.largest * 3 / 4);
  }
}

TEST(SumsRange, TheReportSaysWhichRangeWasPlayed) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.sumsRange = SumsRange::UpTo10}));
  helps_test::firstPlaysDone();
  sceneNum = 5;
  game.start(KemoEnergyScene::createScene());
  auto energy = game.layer<KemoEnergyScene>();
  ASSERT_TRUE(energy);
  EXPECT_EQ(energy->sumsLimit(), 10);
  game.advance(energy_test::kTouchesOn);
  energy_test::typeNumber(game, energy->answersLeft().front());
  energy_test::press(game, energy_test::kConfirm);

  const auto answers = learning::keptAnswers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(learning::sumsRangeOf(answers.back().detail), "up to 10");
  const parents::Report report = parents::buildReport();
  ASSERT_EQ(report.sumsRanges.size(), 1u);
  EXPECT_EQ(report.sumsRanges.front().range, "up to 10");
  EXPECT_EQ(report.sumsRanges.front().sums, 1);
  EXPECT_NE(parents::reportText(report).find("Energy sums drawn: up to 10 (1 sum, last "),
            std::string::npos);
  // The range never reads as a sum across ten.
  for (const auto& sum : report.hardestSums)
    EXPECT_TRUE(sum.detail.empty() || sum.detail == "carry" || sum.detail == "borrow");
}

TEST(SumsRange, TheRecordsDetailKeepsBothParts) {
  struct Case {
    const char* acrossTen;
    const char* range;
    const char* detail;
    const char* readRange;
  };
  const Case cases[] = {
      {"carry", "", "carry", "as designed"},
      {"", "", "", "as designed"},
      {"borrow", "up to 20", "borrow; sums up to 20", "up to 20"},
      {"", "up to 10", "sums up to 10", "up to 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(learning::sumDetail(c.acrossTen, c.range), c.detail);
    EXPECT_EQ(learning::acrossTenOf(c.detail), c.acrossTen);
    EXPECT_EQ(learning::sumsRangeOf(c.detail), c.readRange);
  }
}

} // namespace
