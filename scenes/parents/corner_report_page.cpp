// The report of what a child practised: minutes a day, the weeks' figures, the hardest sums,
// the mix-ups, the puzzles and what the practice chose.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "scenes/common/drawn_text.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/profiles.hpp"
#include "words/words.hpp"

namespace parents {

namespace {

// The report's smallest letters are as tall as the hub's own labels (the passengers' names,
// the prices), so a parent reads it at the same distance.
constexpr float kReportText = 20;

// A week in few words for the drawn report: "2/3, 5.0 s, 1 hint".
std::string shortWeek(const WeekFigures& week, const std::string& language) {
  const auto say = [&language](const std::string& id, int count) {
    return words::textIn(id + (count == 1 ? ".one" : ".many"), language,
                         {{"count", std::to_string(count)}});
  };
  std::string line = words::textIn("report.week.not_played", language);
  if (week.questions > 0) {
    line = words::textIn("report.page.week", language,
                         {{"right", std::to_string(week.firstTryRight)},
                          {"questions", std::to_string(week.questions)}});
    if (week.medianSeconds) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", *week.medianSeconds);
      line += words::textIn(
          "report.week.median", language,
          {{"seconds", words::textIn("report.seconds", language, {{"seconds", seconds}})}});
    }
    if (week.hinted > 0) line += say("report.page.hints", week.hinted);
  }
  if (week.notPlayed > 0) line += say("report.page.missed", week.notPlayed);
  return line;
}

} // namespace

void ParentsCorner::drawReport() {
  // The room each piece has, so a longer language shrinks its letters rather than running
  // into the next column: the chart on the left, the weeks beside it, three columns under.
  constexpr float kChartRoom = 540 - 60, kWeeksRoom = 1014 - 560, kColumnsRoom = 1014 - 60;
  constexpr float kColumnRoom[] = {400 - 10 - 60, 720 - 10 - 400, 1014 - 720};
  Report report;
  profiles::readAs(childSlot_, [&report] { report = buildReport(); });
  const auto child = profiles::find(childSlot_);
  addText(
      profiles::children().size() > 1 && child
          ? say("report.page.title_child", {{"name", profiles::shownNameIn(*child, language())}})
          : say("report.page.title"),
      {512, 735}, 34, 0, kPageRoom);

  // Minutes a day as bars, today on the right.
  addText(say("report.minutes", {{"days", std::to_string(kChartDays)}}), {60, 690}, 22, -1,
          kChartRoom);
  double most = 15;
  for (const auto& [day, minutes] : report.minutesByDay) most = std::max(most, minutes);
  constexpr float kChartBottom = 490, kChartHeight = 150;
  for (size_t i = 0; i < report.minutesByDay.size(); ++i) {
    const auto& [day, minutes] = report.minutesByDay[i];
    const float x = 64 + static_cast<float>(i) * 34;
    const float height = static_cast<float>(minutes / most) * kChartHeight;
    if (height > 0.5f) addChild(makeBox(placed({x, kChartBottom, 26, height}), kBarColour), 1);
    addChild(makeBox(placed({x, kChartBottom - 2, 26, 2}), kSoft), 1);
    addText(day.substr(8), {x + 13, kChartBottom - 18}, kReportText, 0);
    if (minutes >= 0.5)
      addText(std::to_string(static_cast<int>(minutes + 0.5)), {x + 13, kChartBottom + height + 14},
              kReportText, 0);
  }

  // The range played last; the text report lists every one.
  addText(say("report.page.lately",
              {{"range", report.sumsRanges.empty()
                             ? say("report.page.none_yet")
                             : describeSumsRange(report.sumsRanges.front().range, language())}}),
          {60, 428}, kReportText, -1, kColumnsRoom);

  addText(say("report.page.this_week"), {560, 690}, 22, -1, kWeeksRoom);
  float y = 656;
  for (const GameFigures& game : report.games) {
    addText(gameTitle(game.game, language()) + ": " + shortWeek(game.thisWeek, language()),
            {560, y}, kReportText, -1, kWeeksRoom);
    addText("  " + say("report.page.last_week", {{"week", shortWeek(game.lastWeek, language())}}),
            {560, y - 22}, kReportText, -1, kWeeksRoom);
    y -= 48;
  }

  auto list = [this](const std::string& title, float x, float room,
                     const std::vector<std::string>& lines, const std::string& none) {
    addText(title, {x, 394}, 22, -1, room);
    float lineY = 364;
    if (lines.empty()) addText(none, {x, lineY}, kReportText, -1, room);
    for (const std::string& line : lines) {
      addText(line, {x, lineY}, kReportText, -1, room);
      lineY -= 24;
    }
  };
  std::vector<std::string> sums;
  const auto wholeSeconds = [this](double seconds) {
    return say("report.seconds", {{"seconds", std::to_string(std::lround(seconds))}});
  };
  for (const SumFigures& sum : report.hardestSums)
    sums.push_back(say("report.page.wrong_of", {{"sum", sum.sum + (sum.detail.empty() ? "" : " *")},
                                                {"wrong", std::to_string(sum.wrong)},
                                                {"answers", std::to_string(sum.answers)},
                                                {"seconds", wholeSeconds(sum.longestSeconds)}}));
  list(say("report.page.hardest"), 60, kColumnRoom[0], sums, say("report.page.too_few"));

  std::vector<std::string> mixUps;
  for (const auto* mixed : {&report.colourMixUps, &report.foodMixUps})
    for (const MixUp& mixUp : *mixed)
      mixUps.push_back(sayThing(mixUp.asked, language()) + " -> " +
                       sayThing(mixUp.given, language()) + " x" + std::to_string(mixUp.times));
  list(say("report.page.mixed"), 400, kColumnRoom[1], mixUps, say("report.mixups.none"));

  std::vector<std::string> puzzles;
  for (const PuzzleFigures& puzzle : report.puzzles)
    puzzles.push_back(puzzle.day.substr(5) + " " + puzzle.picture + ": " +
                      wholeSeconds(puzzle.seconds) +
                      (puzzle.hintUsed ? say("report.page.peeked") : ""));
  list(say("report.page.puzzles"), 720, kColumnRoom[2], puzzles, say("report.puzzles.none"));

  // Under the puzzles: the child's practice, and the latest of what it chose and why. A
  // reason said again ("sums up to 20 to begin with" for each new sum) is shown once, so the
  // sum that came back is not pushed off the page by the range's reasons after it.
  addText(say("report.practice", {{"practice", sayPractice(report.practice, language())}}),
          {720, 250}, kReportText, -1, kColumnRoom[2]);
  constexpr size_t kReasonsShown = 4;
  std::vector<std::string> reasons; // newest first
  for (auto choice = report.practiceChoices.rbegin();
       choice != report.practiceChoices.rend() && reasons.size() < kReasonsShown; ++choice) {
    // The day is the report's own heading; the reason is what a parent reads.
    const size_t colon = choice->find(": ");
    std::string why =
        sayReason(colon == std::string::npos ? *choice : choice->substr(colon + 2), language());
    if (std::find(reasons.begin(), reasons.end(), why) == reasons.end())
      reasons.push_back(std::move(why));
  }
  float practiceY = 226;
  for (auto reason = reasons.rbegin(); reason != reasons.rend(); ++reason) {
    std::string why = *reason;
    // A long reason goes on over a second line, broken after a comma, inside the page.
    constexpr float kRoom = 1014 - 720;
    while (textWidth(why, 14) > kRoom) {
      // The last comma before the line is full.
      size_t cut = std::string::npos;
      for (size_t at = why.find(", ");
           at != std::string::npos && at > 0 && textWidth(why.substr(0, at + 1), 14) <= kRoom;
           at = why.find(", ", at + 1))
        cut = at;
      if (cut == std::string::npos) break;
      addText(why.substr(0, cut + 1), {720, practiceY}, 14, -1, kRoom);
      practiceY -= 18;
      why = "  " + why.substr(cut + 2);
    }
    addText(why, {720, practiceY}, 14, -1, kRoom);
    practiceY -= 20;
  }

  // What the figures mean, under everything, above the way back.
  addText(rightFirstTimeMeaning(language()), {60, 120}, kReportText, -1, kColumnsRoom);
  addText(medianMeaning(language()), {60, 96}, kReportText, -1, kColumnsRoom);
  addButton(kBackTag, {382, 10, 260, 64}, say("corner.back"), false,
            [this] { showPage(reportFrom_); });
}

} // namespace parents
