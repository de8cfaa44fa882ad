/*
 * Works out a parent's report from the learning record and writes it as plain text, or writes the
 * answers as CSV. The short buildReport fetches the data from the open store and hands it to the
 * long one, which works only on what it is given. That one sorts answers, day summaries and
 * skipped stops into this week and last week, and collects sums, mix-ups and puzzles on the way.
 * reportText then turns the finished Report into lines with the describe functions, while
 * writeAnswersCsv goes straight from answers to rows.
 */
#include "scenes/parents/parents_report.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/clock.hpp"

namespace parents {

namespace {

// The games in the order a parent meets them on the journey's map.
const char* const kGames[] = {learning::kEnergy, learning::kLuggage, learning::kSeat,
                              learning::kFood, learning::kPuzzle};

// Takes its own copy, since it has to sort. An even count averages the two middle values: 2, 4, 6
// and 10 give 5. No values give no median rather than 0, so the text can leave it out.
std::optional<double> median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", value);
  return text;
}

// The map hands the pairs over in alphabetical order and the stable sort keeps that order among
// equal counts, so the same record always gives the same list.
std::vector<MixUp> topMixUps(const std::map<std::pair<std::string, std::string>, int>& counts) {
  std::vector<MixUp> mixUps;
  for (const auto& [pair, times] : counts) mixUps.push_back({pair.first, pair.second, times});
  std::stable_sort(mixUps.begin(), mixUps.end(),
                   [](const MixUp& a, const MixUp& b) { return a.times > b.times; });
  if (mixUps.size() > kListLength) mixUps.resize(kListLength);
  return mixUps;
}

// Counts from an edited or very old record may come near what an int holds.
void addCapped(int& total, int more) {
  // The sum is made in 64 bits before it is clamped, because adding two large ints first would
  // already overflow.
  total = static_cast<int>(std::clamp<int64_t>(int64_t{total} + more, INT_MIN, INT_MAX));
}

// Decides which answers go into the list of hardest sums.
bool isSumGame(const std::string& game) {
  return game == learning::kEnergy || game == learning::kSeat;
}

} // namespace

std::string colourForParents(const std::string& colour) {
  // The game's own word for the dotted bag, kept as it is in the record and the CSV.
  if (colour == "orange dots") return "orange (with dots)";
  return colour;
}

// An id that is not in the list comes back unchanged, so its rows still have a name.
std::string gameTitle(const std::string& game) {
  if (game == learning::kEnergy) return "Energy sums";
  if (game == learning::kLuggage) return "Bag colours";
  if (game == learning::kSeat) return "Seat sums";
  if (game == learning::kFood) return "Food words";
  if (game == learning::kPuzzle) return "Puzzle";
  return game;
}

// Expects the answers oldest first, because the puzzle list is reversed to put the newest on top.
// The week figures look only at the two weeks up to today, but the hardest sums, mix-ups, sum
// ranges and puzzles draw on every answer passed in.
Report buildReport(const std::vector<learning::Answer>& answers,
                   const std::vector<learning::DaySummary>& folded,
                   const std::vector<std::pair<std::string, double>>& playDays,
                   const std::string& today,
                   const std::vector<learning::SkippedStop>& skippedStops) {
  Report report;
  report.today = today;
  report.answersKept = static_cast<int>(answers.size());
  for (const auto& day : folded) addCapped(report.answersFolded, day.answers);

  // The play time arrives in seconds and is shown in minutes. A day without an entry still gets a
  // row of 0, so the chart has kChartDays rows ending with today.
  std::map<std::string, double> played(playDays.begin(), playDays.end());
  for (int back = kChartDays - 1; back >= 0; --back) {
    const std::string day = learning::dayBefore(today, back);
    const auto found = played.find(day);
    report.minutesByDay.emplace_back(day, found == played.end() ? 0.0 : found->second / 60);
  }

  // Both weeks are seven days long and today belongs to the first. With today 2027-01-15, this
  // week starts on 2027-01-09 and last week runs from 2027-01-02 to 2027-01-08.
  const std::string thisWeekFrom = learning::dayBefore(today, 6);
  const std::string lastWeekFrom = learning::dayBefore(today, 13);
  // Gives 0 for this week, 1 for last week and -1 for any other day, also one after today. Days
  // are compared as text, which works because they are written year first with fixed widths.
  auto weekOf = [&](const std::string& day) -> int {
    if (day >= thisWeekFrom && day <= today) return 0;
    if (day >= lastWeekFrom && day < thisWeekFrom) return 1;
    return -1;
  };

  // In both arrays index 0 is this week and 1 is last week, as weekOf returns them.
  std::map<std::string, std::vector<double>> firstTrySeconds[2];
  std::map<std::string, WeekFigures> weeks[2];
  std::map<std::pair<std::string, std::string>, SumFigures> sums;
  std::map<std::pair<std::string, std::string>, int> colours, foods;
  std::map<std::string, SumsRangePlayed> ranges;
  for (const auto& answer : answers) {
    if (answer.game == learning::kEnergy && answer.firstTry) {
      SumsRangePlayed& range = ranges[learning::sumsRangeOf(answer.detail)];
      range.range = learning::sumsRangeOf(answer.detail);
      range.sums += 1;
      // lastDay starts empty, which sorts before any day, so the first answer sets it.
      range.lastDay = std::max(range.lastDay, answer.day);
    }
    const int week = weekOf(answer.day);
    // Counted for every try, not only the first, so there can be more hinted answers than
    // questions.
    if (week >= 0 && answer.hintUsed) weeks[week][answer.game].hinted += 1;
    if (week >= 0 && answer.firstTry) {
      WeekFigures& figures = weeks[week][answer.game];
      figures.questions += 1;
      // A right first try with a hint still counts as a question, but not as right first time.
      if (answer.right && !answer.hintUsed) figures.firstTryRight += 1;
      firstTrySeconds[week][answer.game].push_back(answer.seconds);
    }
    if (isSumGame(answer.game)) {
      // The game is part of the key, so the same sum asked in both games is kept as two entries.
      // Later tries count here too.
      SumFigures& sum = sums[{answer.game, answer.asked}];
      sum.game = answer.game;
      sum.sum = answer.asked;
      sum.detail = learning::acrossTenOf(answer.detail);
      sum.answers += 1;
      if (!answer.right) sum.wrong += 1;
      sum.longestSeconds = std::max(sum.longestSeconds, answer.seconds);
    }
    // A wrong answer with nothing given has no second half for a pair, so it is left out.
    if (!answer.right && !answer.given.empty()) {
      if (answer.game == learning::kLuggage)
        colours[{colourForParents(answer.asked), colourForParents(answer.given)}] += 1;
      if (answer.game == learning::kFood) foods[{answer.asked, answer.given}] += 1;
    }
    // Only finished puzzles are listed, and these are the answers marked right.
    if (answer.game == learning::kPuzzle && answer.right)
      report.puzzles.push_back(
          {answer.asked, answer.day, answer.seconds, answer.detail, answer.hintUsed});
  }
  // Summarised days add their counts to the same week figures as the single answers. No times are
  // taken from them, so the medians rest on the kept answers alone.
  for (const auto& day : folded) {
    const int week = weekOf(day.day);
    if (week < 0) continue;
    WeekFigures& figures = weeks[week][day.game];
    addCapped(figures.questions, day.firstTries);
    addCapped(figures.firstTryRight, day.firstTryRight);
    addCapped(figures.hinted, day.hinted);
  }
  for (const auto& stop : skippedStops) {
    const int week = weekOf(stop.day);
    if (week >= 0) weeks[week][stop.game].notPlayed += 1;
  }

  for (const auto& [name, range] : ranges) report.sumsRanges.push_back(range);
  // The ranges come out of the map by name, and the stable sort keeps that order for ranges last
  // played on the same day.
  std::stable_sort(
      report.sumsRanges.begin(), report.sumsRanges.end(),
      [](const SumsRangePlayed& a, const SumsRangePlayed& b) { return a.lastDay > b.lastDay; });

  // Going through the fixed list gives every game a row, in the same order each time. A game
  // without answers gets zeros, because looking it up in the map creates an empty entry.
  for (const char* game : kGames) {
    GameFigures figures{game, gameTitle(game), weeks[0][game], weeks[1][game]};
    figures.thisWeek.medianSeconds = median(firstTrySeconds[0][game]);
    figures.lastWeek.medianSeconds = median(firstTrySeconds[1][game]);
    report.games.push_back(figures);
  }

  for (const auto& [key, sum] : sums) report.hardestSums.push_back(sum);
  std::stable_sort(report.hardestSums.begin(), report.hardestSums.end(),
                   [](const SumFigures& a, const SumFigures& b) {
                     // Wrong answers weigh more than time: a sum with 2 wrong and 5 s at longest
                     // comes before one with 1 wrong and 30 s.
                     if (a.wrong != b.wrong) return a.wrong > b.wrong;
                     return a.longestSeconds > b.longestSeconds;
                   });
  if (report.hardestSums.size() > kListLength) report.hardestSums.resize(kListLength);
  report.colourMixUps = topMixUps(colours);
  report.foodMixUps = topMixUps(foods);
  // Turned round before the cut, so that the newest puzzles are the ones that stay.
  std::reverse(report.puzzles.begin(), report.puzzles.end());
  if (report.puzzles.size() > kListLength) report.puzzles.resize(kListLength);
  return report;
}

Report buildReport() {
  // Only the days the report shows are read one by one, so a record of any length fits.
  const std::string today = learning::localDay(engine::calendarSeconds());
  // This is also the first day of last week, 13 days back. With a kChartDays below 14, last week
  // would lose summarised days and skipped stops.
  const std::string firstDay = learning::dayBefore(today, kChartDays - 1);
  return buildReport(learning::keptAnswers(), learning::foldedDays(firstDay),
                     learning::playDays(firstDay), today, learning::skippedStops(firstDay));
}

std::string describeWeek(const WeekFigures& week) {
  auto count = [](int number, const char* one, const char* many) {
    return std::to_string(number) + " " + (number == 1 ? one : many);
  };
  std::string text;
  if (week.questions == 0) {
    text = "not played";
  } else {
    text = std::to_string(week.firstTryRight) + " of " + std::to_string(week.questions) +
           " right first time";
    if (week.hinted > 0) text += ", " + count(week.hinted, "answer", "answers") + " with a hint";
    if (week.medianSeconds) text += ", median " + seconds(*week.medianSeconds);
  }
  // Added after "not played" as well, which gives "not played, 2 stops went by without it".
  if (week.notPlayed > 0)
    text += ", " + count(week.notPlayed, "stop", "stops") + " went by without it";
  return text;
}

std::string describeSumsRanges(const std::vector<SumsRangePlayed>& ranges) {
  if (ranges.empty()) return "no sums yet";
  std::string text;
  for (const SumsRangePlayed& range : ranges) {
    if (!text.empty()) text += ", ";
    text += range.range + " (" + std::to_string(range.sums) + (range.sums == 1 ? " sum" : " sums") +
            ", last " + range.lastDay + ")";
  }
  return text;
}

std::string reportText(const Report& report) {
  std::ostringstream out;
  out << "Train Journey: what the child practised (report of " << report.today << ")\n\n";

  out << "Minutes played, last " << kChartDays << " days\n";
  double total = 0;
  for (const auto& [day, minutes] : report.minutesByDay) {
    total += minutes;
    // One mark stands for two minutes, capped at 60 marks for 120 minutes: 7 minutes give 3.5,
    // rounded to 4. Anything not above zero gives no bar, as a negative length would turn into a
    // huge size_t.
    const int bar = minutes > 0 ? static_cast<int>(std::lround(std::min(minutes, 120.0) / 2)) : 0;
    char line[96];
    std::snprintf(line, sizeof line, "  %s %5.1f min ", day.c_str(), minutes);
    out << line << std::string(static_cast<size_t>(bar), '#') << "\n";
  }
  if (total == 0) out << "  No play in these days yet.\n";

  out << "\nEach game, this week against last week\n";
  out << "  " << kRightFirstTimeMeaning << "\n  " << kMedianMeaning << "\n";
  for (const auto& game : report.games) {
    out << "  " << game.title << ": " << describeWeek(game.thisWeek) << " (last week "
        << describeWeek(game.lastWeek) << ")\n";
  }

  out << "  Energy sums drawn: " << describeSumsRanges(report.sumsRanges) << "\n";

  out << "\nSums that went wrong most or took longest\n";
  if (report.hardestSums.empty()) out << "  Too few sums answered yet to say.\n";
  for (const auto& sum : report.hardestSums) {
    out << "  " << sum.sum << " (" << gameTitle(sum.game) << (sum.detail.empty() ? "" : ", ")
        << sum.detail << "): " << sum.wrong << " wrong of " << sum.answers << ", longest "
        << seconds(sum.longestSeconds) << "\n";
  }

  // Writes straight into the report's stream, so the order of the two calls is the order of the
  // sections.
  auto mixUps = [&out](const char* title, const std::vector<MixUp>& list) {
    out << "\n" << title << "\n";
    if (list.empty()) out << "  No mix-ups yet.\n";
    for (const auto& mixUp : list)
      out << "  asked " << mixUp.asked << ", gave " << mixUp.given << ": " << mixUp.times
          << (mixUp.times == 1 ? " time\n" : " times\n");
  };
  mixUps("Colours mixed up", report.colourMixUps);
  mixUps("Foods mixed up", report.foodMixUps);

  out << "\nPuzzles, newest first\n";
  if (report.puzzles.empty()) out << "  No puzzle finished yet.\n";
  for (const auto& puzzle : report.puzzles) {
    out << "  " << puzzle.day << " " << puzzle.picture << ": " << seconds(puzzle.seconds);
    if (!puzzle.swaps.empty()) out << ", " << puzzle.swaps;
    if (puzzle.hintUsed) out << ", looked at the picture";
    out << "\n";
  }

  out << "\n" << report.answersKept << " answers kept";
  if (report.answersFolded > 0) out << ", " << report.answersFolded << " older ones summarised";
  out << ".\n";
  return out.str();
}

namespace {

// The apostrophe goes in before the quoting, so it ends up inside the quotes: =1,2 becomes
// "'=1,2".
std::string csvField(const std::string& text) {
  std::string field = text;
  // A spreadsheet would run a field starting like a formula.
  if (!field.empty() && std::string("=+-@\t\r").find(field.front()) != std::string::npos)
    field.insert(field.begin(), '\'');
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    // A quote inside a quoted field is doubled, as CSV readers expect.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

} // namespace

void writeAnswersCsv(std::ostream& out, const std::vector<learning::Answer>& answers) {
  // The names must stay in the order in which the loop writes the values.
  out << "id,day,unix_time,game,asked,expected,given,right,first_try,hint,seconds,detail,finger\n";
  for (const auto& answer : answers) {
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.2f", answer.seconds);
    out << answer.id << "," << csvField(answer.day) << "," << answer.when << ","
        << csvField(answer.game) << "," << csvField(answer.asked) << ","
        << csvField(answer.expected) << "," << csvField(answer.given) << ","
        << (answer.right ? 1 : 0) << "," << (answer.firstTry ? 1 : 0) << ","
        << (answer.hintUsed ? 1 : 0) << "," << secondsText << "," << csvField(answer.detail) << ","
        << (answer.fingerShown ? 1 : 0) << "\n";
  }
}

} // namespace parents
