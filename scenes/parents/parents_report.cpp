/*
 * Turns a child's answers, folded day summaries, play times and skipped stops into one Report of
 * figures, says that Report as text in a chosen language, and writes answers as CSV. The long
 * buildReport takes all its data as arguments, gathers it in maps, then sorts and shortens the
 * lists; the short one reads the store, calls the long one and adds the practice lines. The text
 * functions take their figures from the Report alone. Reasons kept in English are matched back to
 * their word ids and said again in the parent's language, and text that matches nothing is shown
 * as it was kept.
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
#include "store/practice.hpp"
#include "store/settings.hpp"
#include "words/catalogue.hpp"
#include "words/words.hpp"

namespace parents {

namespace {

// The games in the order a parent meets them on the journey's map.
const char* const kGames[] = {learning::kEnergy, learning::kLuggage, learning::kSeat,
                              learning::kFood, learning::kPuzzle};

// Takes its own copy because it sorts. An even count gives the mean of the middle two: 2, 8, 4 and
// 6 give 5. No values give no median, which the text then leaves out, rather than a misleading 0.
std::optional<double> median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

// The map hands the pairs over in order of asked and then given, and the stable sort keeps that
// order among equal counts, so the same record gives the same list. The cut comes after the sort,
// or frequent pairs could be lost.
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
  // The sum is made in 64 bits and then held to the int range, so INT_MAX plus 1 stays INT_MAX
  // instead of overflowing.
  total = static_cast<int>(std::clamp<int64_t>(int64_t{total} + more, INT_MIN, INT_MAX));
}

// The games whose asked text is a sum; their answers feed the list of hardest sums.
bool isSumGame(const std::string& game) {
  return game == learning::kEnergy || game == learning::kSeat;
}

} // namespace

// The result passes through unchanged if given again. sayItem relies on this, since the colour
// mix-ups have already been through here once.
std::string colourForParents(const std::string& colour) {
  // The game's own word for the dotted bag, kept as it is in the record and the CSV.
  if (colour == "orange dots") return "orange (with dots)";
  return colour;
}

// Reads neither clock nor store, so the same arguments give the same report. The practice fields
// are left alone here; addPractice fills them.
Report buildReport(const std::vector<learning::Answer>& answers,
                   const std::vector<learning::DaySummary>& folded,
                   const std::vector<std::pair<std::string, double>>& playDays,
                   const std::string& today,
                   const std::vector<learning::SkippedStop>& skippedStops) {
  Report report;
  report.today = today;
  // These two totals cover everything passed in, not just the two weeks compared below.
  report.answersKept = static_cast<int>(answers.size());
  for (const auto& day : folded) addCapped(report.answersFolded, day.answers);

  // If a day comes twice, the map keeps its first entry; the times are not added up.
  std::map<std::string, double> played(playDays.begin(), playDays.end());
  // Counts down to 0, so the oldest day comes first and today last. A day without play still gets
  // an entry of 0 minutes, which keeps the chart free of gaps.
  for (int back = kChartDays - 1; back >= 0; --back) {
    const std::string day = learning::dayBefore(today, back);
    const auto found = played.find(day);
    report.minutesByDay.emplace_back(day, found == played.end() ? 0.0 : found->second / 60);
  }

  // Both weeks are seven days long and this one includes today: on the 20th, this week is the 14th
  // to the 20th and last week the 7th to the 13th.
  const std::string thisWeekFrom = learning::dayBefore(today, 6);
  const std::string lastWeekFrom = learning::dayBefore(today, 13);
  // Gives 0 for this week, 1 for last week and -1 for any other day, including one after today.
  // The days are compared as text, so their form must sort in date order.
  auto weekOf = [&](const std::string& day) -> int {
    if (day >= thisWeekFrom && day <= today) return 0;
    if (day >= lastWeekFrom && day < thisWeekFrom) return 1;
    return -1;
  };

  // The first index is weekOf's result, so -1 must be turned away before these arrays are touched.
  std::map<std::string, std::vector<double>> firstTrySeconds[2];
  std::map<std::string, WeekFigures> weeks[2];
  std::map<std::pair<std::string, std::string>, SumFigures> sums;
  std::map<std::pair<std::string, std::string>, int> colours, foods;
  std::map<std::string, SumsRangePlayed> ranges;
  for (const auto& answer : answers) {
    // The ranges count first tries over all the answers passed in, whatever the week. A sum tried
    // again is not counted twice.
    if (answer.game == learning::kEnergy && answer.firstTry) {
      SumsRangePlayed& range = ranges[learning::sumsRangeOf(answer.detail)];
      range.range = learning::sumsRangeOf(answer.detail);
      range.sums += 1;
      range.lastDay = std::max(range.lastDay, answer.day);
    }
    const int week = weekOf(answer.day);
    // Hints count on later tries too, so this stands apart from the first-try figures. A first try
    // that is right with a hint adds one question and one hint, but nothing to firstTryRight.
    if (week >= 0 && answer.hintUsed) weeks[week][answer.game].hinted += 1;
    if (week >= 0 && answer.firstTry) {
      WeekFigures& figures = weeks[week][answer.game];
      figures.questions += 1;
      if (answer.right && !answer.hintUsed) figures.firstTryRight += 1;
      // Wrong and hinted first tries give their seconds too, so the median is not the time of
      // right answers alone.
      firstTrySeconds[week][answer.game].push_back(answer.seconds);
    }
    if (isSumGame(answer.game)) {
      // The game is part of the key, so the same sum in two games keeps two sets of figures. Every
      // try counts here, over all the answers, and the detail is that of the last one read.
      SumFigures& sum = sums[{answer.game, answer.asked}];
      sum.game = answer.game;
      sum.sum = answer.asked;
      sum.detail = learning::acrossTenOf(answer.detail);
      sum.answers += 1;
      if (!answer.right) sum.wrong += 1;
      sum.longestSeconds = std::max(sum.longestSeconds, answer.seconds);
    }
    // A mix-up needs something the child really gave; a wrong answer with nothing given has no
    // pair to count.
    if (!answer.right && !answer.given.empty()) {
      if (answer.game == learning::kLuggage)
        colours[{colourForParents(answer.asked), colourForParents(answer.given)}] += 1;
      if (answer.game == learning::kFood) foods[{answer.asked, answer.given}] += 1;
    }
    // Wrong puzzle answers are passed over, so the list holds solved pictures.
    if (answer.game == learning::kPuzzle && answer.right)
      report.puzzles.push_back(
          {answer.asked, answer.day, answer.seconds, answer.detail, answer.hintUsed});
  }
  // Folded days hold counts but no single times. They raise the weeks' figures and leave the
  // medians to the answers still kept, so a week can have questions and no median.
  for (const auto& day : folded) {
    const int week = weekOf(day.day);
    if (week < 0) continue;
    WeekFigures& figures = weeks[week][day.game];
    addCapped(figures.questions, day.firstTries);
    addCapped(figures.firstTryRight, day.firstTryRight);
    addCapped(figures.hinted, day.hinted);
  }
  // A skipped stop adds to notPlayed but not to questions, so it does not lower the share of right
  // answers.
  for (const auto& stop : skippedStops) {
    const int week = weekOf(stop.day);
    if (week >= 0) weeks[week][stop.game].notPlayed += 1;
  }

  for (const auto& [name, range] : ranges) report.sumsRanges.push_back(range);
  // The range played most recently comes first; ranges with the same last day stay in order of
  // name.
  std::stable_sort(
      report.sumsRanges.begin(), report.sumsRanges.end(),
      [](const SumsRangePlayed& a, const SumsRangePlayed& b) { return a.lastDay > b.lastDay; });

  // Going through kGames gives every known game a line, in map order. Looking up a game without
  // answers makes blank figures for it, and a game outside the list is left out.
  for (const char* game : kGames) {
    GameFigures figures{game, gameTitle(game), weeks[0][game], weeks[1][game]};
    figures.thisWeek.medianSeconds = median(firstTrySeconds[0][game]);
    figures.lastWeek.medianSeconds = median(firstTrySeconds[1][game]);
    report.games.push_back(figures);
  }

  for (const auto& [key, sum] : sums) report.hardestSums.push_back(sum);
  // Wrong answers weigh more than time: a sum wrong twice in 5 seconds stands above one wrong once
  // in 30. Sums that were never wrong can still fill the end of the list, the slowest first.
  std::stable_sort(report.hardestSums.begin(), report.hardestSums.end(),
                   [](const SumFigures& a, const SumFigures& b) {
                     if (a.wrong != b.wrong) return a.wrong > b.wrong;
                     return a.longestSeconds > b.longestSeconds;
                   });
  if (report.hardestSums.size() > kListLength) report.hardestSums.resize(kListLength);
  report.colourMixUps = topMixUps(colours);
  report.foodMixUps = topMixUps(foods);
  // Turned round before the cut, so the puzzles that came last in the answers are the ones that
  // stay.
  std::reverse(report.puzzles.begin(), report.puzzles.end());
  if (report.puzzles.size() > kListLength) report.puzzles.resize(kListLength);
  return report;
}

// Replaces what the report held about practice, so a second call does not double the lines. Each
// line is the day, what was asked, a colon with a space, and the reason; sayChoice splits it at
// that mark, so the two must change together.
void addPractice(Report& report) {
  report.practice = settings::practiceName(settings::load().practice);
  report.practiceChoices.clear();
  for (const practice::KeptChoice& choice : practice::keptChoices(kListLength * 3))
    report.practiceChoices.push_back(learning::localDay(choice.when) + " " + choice.asked + ": " +
                                     choice.why);
}

Report buildReport() {
  // Only the days the report shows are read one by one, so a record of any length fits.
  const std::string today = learning::localDay(engine::calendarSeconds());
  // One day less than kChartDays, because today is one of the days shown: a chart of 10 days would
  // begin 9 days back.
  const std::string firstDay = learning::dayBefore(today, kChartDays - 1);
  // The same today goes into every part, so a report made around midnight does not mix two days.
  Report report =
      buildReport(learning::keptAnswers(), learning::foldedDays(firstDay),
                  learning::playDays(firstDay), today, learning::skippedStops(firstDay));
  addPractice(report);
  return report;
}

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

std::string say(const std::string& language, const std::string& id, const Values& values = {}) {
  return words::textIn(id, language, values);
}

// A count's own line, "one" or "many" ("1 sum", "6 sums").
std::string sayCount(const std::string& language, const std::string& id, int count,
                     Values values = {}) {
  // The count joins the caller's own values, which is why they are taken by copy. A count of 0
  // uses the line for many.
  values.emplace_back("count", std::to_string(count));
  return say(language, id + (count == 1 ? ".one" : ".many"), values);
}

std::string sayNumber(int number) { return std::to_string(number); }

std::string saySeconds(const std::string& language, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return say(language, "report.seconds", {{"seconds", text}});
}

// The lines the record's English may be, by what a value of a line is.
const char* const kReasons[] = {"practice.begin", "practice.stay",  "practice.up",
                                "practice.down",  "practice.held",  "practice.right_since",
                                "practice.slow",  "practice.wrong", "practice.asked_again"};
const char* const kTimes[] = {"practice.times.once", "practice.times.twice", "practice.times.many"};
const char* const kWhen[] = {"practice.when.today", "practice.when.yesterday", "practice.when.days",
                             "practice.when.last_week", "practice.when.weeks"};
const char* const kWith[] = {"practice.with.three", "practice.with.two"};
// sayItem knows these colours and foods and no others. A new one must be added here, or parents
// will read it in the record's English.
const char* const kItems[] = {
    "colour.red",    "colour.orange",      "colour.yellow", "colour.green", "colour.blue",
    "colour.purple", "colour.pink",        "colour.brown",  "colour.black", "colour.white",
    "colour.grey",   "colour.orange_dots", "food.apple",    "food.banana",  "food.bread",
    "food.carrot",   "food.cake",          "food.milk"};

// Declared ahead because sayValue and sayOneOf call each other: a reason may hold a value that is
// itself a line with values.
template <size_t N>
std::optional<std::string> sayOneOf(const char* const (&ids)[N], const std::string& english,
                                    const std::string& language);

// Digits only: an empty text, a sign or a decimal point is refused, so "12" passes while "-3" and
// "1.5" do not.
bool isWholeNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A colour or a food in the parent's language; any other thing the child was asked as it is.
std::string sayItem(const std::string& english, const std::string& language) {
  // The record's name for a colour and the report's name become the same text here before they are
  // compared with the word list.
  const std::string named = colourForParents(english);
  for (const char* id : kItems)
    if (words::textIn(id, words::Catalogue::kSourceLanguage) == named) return say(language, id);
  // Gives back the text as it came in, not the changed name, when no listed item matches.
  return english;
}

// One value of a line read back from the record, said in the parent's language; nothing when
// the English there is not what that value can be.
std::optional<std::string> sayValue(const std::string& name, const std::string& english,
                                    const std::string& language) {
  // The value's name decides what it may be. The first three must match a line of their own list,
  // and a failure there makes the whole reason fail to match.
  if (name == "why") return sayOneOf(kReasons, english, language);
  if (name == "times") return sayOneOf(kTimes, english, language);
  if (name == "when") return sayOneOf(kWhen, english, language);
  if (name == "with") {
    // Tried as a list of things first, whose parts come back here as a, b and c; if no list fits,
    // it is taken as a single thing.
    if (auto list = sayOneOf(kWith, english, language)) return list;
    return sayItem(english, language);
  }
  if (name == "asked" || name == "a" || name == "b" || name == "c")
    return sayItem(english, language);
  // A sum reads the same in every language, so it passes without a check.
  if (name == "sum") return english;
  // Any other value must be a whole number. Refusing the rest keeps a loose match from putting
  // stray English into a translated line.
  if (isWholeNumber(english)) return english;
  return std::nullopt;
}

// Tries each id's English line against the text and says the first that fits, with its values
// translated too. The order of ids therefore matters if two lines could fit the same text.
template <size_t N>
std::optional<std::string> sayOneOf(const char* const (&ids)[N], const std::string& english,
                                    const std::string& language) {
  for (const char* id : ids) {
    Values said;
    const auto read = words::readBack(words::textIn(id, words::Catalogue::kSourceLanguage), english,
                                      [&](const Values& values) {
                                        // Emptied at each call, so values from a reading that was
                                        // refused do not stay in the line.
                                        said.clear();
                                        for (const auto& [name, value] : values) {
                                          const auto inLanguage = sayValue(name, value, language);
                                          if (!inLanguage) return false;
                                          said.emplace_back(name, *inLanguage);
                                        }
                                        return true;
                                      });
    if (read) return say(language, id, said);
  }
  return std::nullopt;
}

// Matches the exact names the record uses. A range it does not know is shown under its own name.
std::string sayRange(const std::string& range, const std::string& language) {
  if (range == "as designed") return say(language, "corner.sums.designed");
  if (range == "up to 10") return say(language, "corner.sums.up_to_10");
  if (range == "up to 20") return say(language, "corner.sums.up_to_20");
  return range;
}

std::string sayAcross(const std::string& detail, const std::string& language) {
  // The id is built from the detail only for these two values, so an unknown detail cannot ask for
  // a line that does not exist.
  if (detail == "carry" || detail == "borrow") return say(language, "report.across." + detail);
  return detail;
}

} // namespace

// Only a game in kGames gets a title built from its name; any other comes back as its own key.
std::string gameTitle(const std::string& game, const std::string& language) {
  for (const char* known : kGames)
    if (game == known) return say(language, std::string("report.game.") + known);
  return game;
}

// A reason that matches no known line, perhaps since its wording changed, is shown in the English
// it was kept in.
std::string sayReason(const std::string& why, const std::string& language) {
  return sayOneOf(kReasons, why, language).value_or(why);
}

std::string sayThing(const std::string& english, const std::string& language) {
  return sayItem(english, language);
}

std::string rightFirstTimeMeaning(const std::string& language) {
  return say(language, "report.meaning.right");
}

std::string medianMeaning(const std::string& language) {
  return say(language, "report.meaning.median");
}

// The parts are joined with nothing between them, so the translated lines must bring their own
// commas and spaces.
std::string describeWeek(const WeekFigures& week, const std::string& language) {
  std::string text;
  // Goes by first tries alone: hints without a first try still read as not played.
  if (week.questions == 0) {
    text = say(language, "report.week.not_played");
  } else {
    text =
        say(language, "report.week.right",
            {{"right", sayNumber(week.firstTryRight)}, {"questions", sayNumber(week.questions)}});
    if (week.hinted > 0) text += sayCount(language, "report.week.hint", week.hinted);
    if (week.medianSeconds)
      text += say(language, "report.week.median",
                  {{"seconds", saySeconds(language, *week.medianSeconds)}});
  }
  // Outside the branch above, so missed stops are told even for a week without play.
  if (week.notPlayed > 0) text += sayCount(language, "report.week.missed", week.notPlayed);
  return text;
}

std::string describeSumsRanges(const std::vector<SumsRangePlayed>& ranges,
                               const std::string& language) {
  if (ranges.empty()) return say(language, "report.ranges.none");
  std::string text;
  for (const SumsRangePlayed& range : ranges) {
    // The comma goes before each range but the first, so none is left hanging at the end.
    if (!text.empty()) text += ", ";
    text += sayCount(language, "report.range", range.sums,
                     {{"range", sayRange(range.range, language)}, {"day", range.lastDay}});
  }
  return text;
}

std::string describeSumsRange(const std::string& range, const std::string& language) {
  return sayRange(range, language);
}

// Builds the whole report in one fixed order of sections. Most lists say in words that they are
// empty, so a heading does not stand over nothing.
std::string reportText(const Report& report, const std::string& language) {
  std::ostringstream out;
  out << say(language, "report.heading", {{"day", report.today}}) << "\n\n";

  out << say(language, "report.minutes", {{"days", sayNumber(kChartDays)}}) << "\n";
  double total = 0;
  for (const auto& [day, minutes] : report.minutesByDay) {
    total += minutes;
    // One mark for two minutes, at most 60 marks: 45 minutes are 22.5 and round to 23, and
    // anything from 120 minutes up fills the bar. The cap keeps one long day from stretching the
    // line.
    const int bar = minutes > 0 ? static_cast<int>(std::lround(std::min(minutes, 120.0) / 2)) : 0;
    char number[32];
    // Padded to five places so that the days line up: 7.5 gets two spaces before it and 45.0 gets
    // one.
    std::snprintf(number, sizeof number, "%5.1f", minutes);
    out << "  " << day << " " << say(language, "report.minutes.day", {{"minutes", number}}) << " "
        << std::string(static_cast<size_t>(bar), '#') << "\n";
  }
  // Comparing with exactly 0 works because a sum of zeros stays exactly 0.
  if (total == 0) out << "  " << say(language, "report.no_play") << "\n";

  out << "\n" << say(language, "report.each_game") << "\n";
  out << "  " << rightFirstTimeMeaning(language) << "\n  " << medianMeaning(language) << "\n";
  for (const auto& game : report.games) {
    out << "  "
        << say(language, "report.game_week",
               {{"game", gameTitle(game.game, language)},
                {"this_week", describeWeek(game.thisWeek, language)},
                {"last_week", describeWeek(game.lastWeek, language)}})
        << "\n";
  }

  out << "  "
      << say(language, "report.ranges",
             {{"ranges", describeSumsRanges(report.sumsRanges, language)}})
      << "\n";

  out << "\n" << say(language, "report.hardest") << "\n";
  if (report.hardestSums.empty()) out << "  " << say(language, "report.hardest.none") << "\n";
  for (const auto& sum : report.hardestSums) {
    Values values = {{"sum", sum.sum},
                     {"game", gameTitle(sum.game, language)},
                     {"wrong", sayNumber(sum.wrong)},
                     {"answers", sayNumber(sum.answers)},
                     {"seconds", saySeconds(language, sum.longestSeconds)}};
    // The extra value and the line that uses it are chosen by the same test, so a line never names
    // a value it was not given.
    if (!sum.detail.empty()) values.emplace_back("across", sayAcross(sum.detail, language));
    out << "  " << say(language, sum.detail.empty() ? "report.sum" : "report.sum.across", values)
        << "\n";
  }

  // Shared by the colours and the foods, which differ in title and list only.
  auto mixUps = [&out, &language](const char* title, const std::vector<MixUp>& list) {
    out << "\n" << say(language, title) << "\n";
    if (list.empty()) out << "  " << say(language, "report.mixups.none") << "\n";
    for (const auto& mixUp : list) {
      const std::string id = mixUp.times == 1 ? "report.mixup.one" : "report.mixup.many";
      out << "  "
          << say(language, id,
                 {{"asked", sayItem(mixUp.asked, language)},
                  {"given", sayItem(mixUp.given, language)},
                  {"times", sayNumber(mixUp.times)}})
          << "\n";
    }
  };
  mixUps("report.colours_mixed", report.colourMixUps);
  mixUps("report.foods_mixed", report.foodMixUps);

  out << "\n" << say(language, "report.puzzles") << "\n";
  if (report.puzzles.empty()) out << "  " << say(language, "report.puzzles.none") << "\n";
  for (const auto& puzzle : report.puzzles) {
    out << "  "
        << say(language, "report.puzzle",
               {{"day", puzzle.day},
                {"picture", puzzle.picture},
                {"seconds", saySeconds(language, puzzle.seconds)}});
    if (!puzzle.swaps.empty()) {
      // The record keeps "12 swaps"; anything else it holds is shown as it is.
      const auto swaps = words::readBack("{count} swaps", puzzle.swaps, [](const Values& values) {
        // The pattern has a single value, so the first is the count. "12 swaps" gives 12 and is
        // translated; "many swaps" is refused here.
        return isWholeNumber(values.front().second);
      });
      // The kept text gets a comma of its own, because it follows the seconds on the same line.
      out << (swaps ? say(language, "report.puzzle.swaps", *swaps) : ", " + puzzle.swaps);
    }
    if (puzzle.hintUsed) out << say(language, "report.puzzle.peeked");
    out << "\n";
  }

  // A report that did not go through addPractice has no practice name, and the whole section is
  // left out.
  if (!report.practice.empty()) {
    out << "\n"
        << say(language, "report.practice", {{"practice", sayPractice(report.practice, language)}})
        << "\n";
    if (!report.practiceChoices.empty()) out << say(language, "report.practice.chose") << "\n";
    for (const std::string& choice : report.practiceChoices)
      out << "  " << sayChoice(choice, language) << "\n";
  }

  // Folded answers are mentioned only when there are some, so a short record does not speak of a
  // count of 0.
  out << "\n"
      << (report.answersFolded > 0
              ? say(language, "report.kept_folded",
                    {{"kept", sayNumber(report.answersKept)},
                     {"folded", sayNumber(report.answersFolded)}})
              : say(language, "report.kept", {{"kept", sayNumber(report.answersKept)}}))
      << "\n";
  return out.str();
}

// Compares with the names the report keeps in English, so a renamed practice would show
// untranslated until it is changed here too.
std::string sayPractice(const std::string& practice, const std::string& language) {
  if (practice == "as designed") return say(language, "report.practice.designed");
  if (practice == "follow my child") return say(language, "report.practice.follow");
  return practice;
}

// Splits at the first colon followed by a space: the day and the question stay as they are, and
// the reason after them is translated. Without that mark the whole text is tried as a reason.
std::string sayChoice(const std::string& choice, const std::string& language) {
  const size_t colon = choice.find(": ");
  if (colon == std::string::npos) return sayReason(choice, language);
  return choice.substr(0, colon + 2) + sayReason(choice.substr(colon + 2), language);
}

namespace {

// Makes one text fit for a cell. The apostrophe is added before the test for quoting, so it ends
// up inside the quotes: =a,b becomes "'=a,b".
std::string csvField(const std::string& text) {
  std::string field = text;
  // A spreadsheet would run a field starting like a formula.
  if (!field.empty() && std::string("=+-@\t\r").find(field.front()) != std::string::npos)
    field.insert(field.begin(), '\'');
  // A text without commas, quotes or line breaks goes out bare.
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    // A quote inside a quoted field is written twice, or it would end the field early.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

} // namespace

// Header and rows are separate functions, so the answers of several children can go under one
// header.
void writeAnswersCsv(std::ostream& out, const std::vector<learning::Answer>& answers, int profile) {
  writeAnswersCsvHeader(out);
  writeAnswersCsvRows(out, answers, profile);
}

void writeAnswersCsvHeader(std::ostream& out) {
  // The fourteen names must keep the order in which writeAnswersCsvRows writes its values; nothing
  // checks that they agree.
  out << "id,day,unix_time,game,asked,expected,given,right,first_try,hint,seconds,detail,finger,"
         "profile\n";
}

// The answers do not tell whose they are here, so the caller's profile number closes every row. No
// answers write no rows.
void writeAnswersCsvRows(std::ostream& out, const std::vector<learning::Answer>& answers,
                         int profile) {
  for (const auto& answer : answers) {
    char secondsText[32];
    // Two decimals, finer than the report's one: 3.456 seconds are written as 3.46.
    std::snprintf(secondsText, sizeof secondsText, "%.2f", answer.seconds);
    // The texts go through csvField, while numbers and the 0 or 1 flags need no quoting.
    out << answer.id << "," << csvField(answer.day) << "," << answer.when << ","
        << csvField(answer.game) << "," << csvField(answer.asked) << ","
        << csvField(answer.expected) << "," << csvField(answer.given) << ","
        << (answer.right ? 1 : 0) << "," << (answer.firstTry ? 1 : 0) << ","
        << (answer.hintUsed ? 1 : 0) << "," << secondsText << "," << csvField(answer.detail) << ","
        << (answer.fingerShown ? 1 : 0) << "," << profile << "\n";
  }
}

} // namespace parents
