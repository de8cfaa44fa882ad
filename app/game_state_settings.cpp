/*
 * Looks a name up in a table of integers first and then among two special cases, a list and a
 * flag, and writes an accepted value straight into the game's global variable. Text is parsed and
 * checked before that write. The table pairs each integer with its address, its bounds and the
 * wording used by both the help and the refusal, so a new variable with a plain range needs only a
 * row there.
 */
#include "app/game_state_settings.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "store/game_state.hpp"

namespace {

// from_chars stops without an error at the first odd character, so the end of the text must be
// reached as well: "12x" stores 12 in value and still returns false. Callers use value only on
// success.
bool parseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && rest == end && !text.empty();
}

// "0,3,1" (or empty) into a list of game values.
bool parseList(const std::string& text, std::vector<int>& values) {
  values.clear();
  size_t start = 0;
  while (start < text.size()) {
    // The last piece has no comma after it, so npos is cut down to the text's length. For "0,3,1"
    // the pieces start at 0, 2 and 4; start then becomes 6, which ends the loop.
    const size_t comma = std::min(text.find(',', start), text.size());
    int value = 0;
    if (!parseInt(text.substr(start, comma - start), value)) return false;
    values.push_back(value);
    start = comma + 1;
  }
  return true;
}

// What the game itself can reach, so a run started with --set is one the game could be in.
struct NumberSetting {
  const char* name;
  int* variable;
  int lowest, highest;
  const char* range; // for the messages and --help
};

const NumberSetting kNumbers[] = {
    {"sceneNum", &sceneNum, 0, 20, "0 to 5, or 20 for the journey result"},
    // 6 is reached when the game left over at the end of the route is played
    {"platform", &platform, 0, 6, "0 to 6"},
    {"gameSucCount", &gameSucCount, 0, 5, "0 to 5"},
    {"moneySum", &moneySum, 0, 600, "0 to 600"},
    {"bagFallNum", &bagFallNum, 0, 9999, "0 to 9999"},
    {"chairFallNum", &chairFallNum, 0, 9999, "0 to 9999"},
    {"foodFallNum", &foodFallNum, 0, 9999, "0 to 9999"},
    {"energyFallNum", &energyFallNum, 0, 9999, "0 to 9999"},
    {"puzzleNum", &puzzleNum, 0, 9999, "0 to 9999"},
    {"gFirst", &gFirst, 0, 1, "0 or 1"},
};

bool inRange(const NumberSetting& setting, int value) {
  // The allowed scene numbers have a gap: 7 is refused although it lies between this row's lowest
  // and highest.
  if (setting.variable == &sceneNum) return (value >= 0 && value <= 5) || value == 20;
  return value >= setting.lowest && value <= setting.highest;
}

// Up to five different games, each 0 to 4, as the journey's order holds them.
bool isJourneyOrder(const std::vector<int>& values) {
  if (values.size() > 5) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] < 0 || values[i] > 4) return false;
    // Only earlier entries are searched, and finding none returns the position of i itself. In
    // 0,3,0 the last 0 is found at position 0 instead of 2, so the order is refused.
    if (std::find(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values[i]) !=
        values.begin() + static_cast<std::ptrdiff_t>(i))
      return false;
  }
  return true;
}

} // namespace

void printGameStateRanges(std::ostream& out) {
  for (const auto& setting : kNumbers)
    out << "                          " << setting.name << ": " << setting.range << "\n";
  out << "                          basicNumArr: up to five different games 0 to 4, e.g. 0,3,1\n"
         "                          newPersent1: 0 or 1\n";
}

bool applyGameStateSetting(const std::string& name, const std::string& value,
                           std::ostream& errors) {
  for (const auto& setting : kNumbers) {
    if (name != setting.name) continue;
    int number = 0;
    if (parseInt(value, number) && inRange(setting, number)) {
      *setting.variable = number;
      return true;
    }
    // A known name with a bad value ends here, so it does not fall through to the unknown-name
    // message.
    errors << "train-game: " << name << " takes " << setting.range << ", not \"" << value << "\"\n";
    return false;
  }
  if (name == "basicNumArr") {
    std::vector<int> order;
    if (parseList(value, order) && isJourneyOrder(order)) {
      basicNumArr = order;
      return true;
    }
    errors << "train-game: basicNumArr takes up to five different games 0 to 4 like 0,3,1, not \""
           << value << "\"\n";
    return false;
  }
  if (name == "newPersent1") {
    if (value == "0" || value == "1" || value == "true" || value == "false") {
      newPersent1 = value == "1" || value == "true";
      return true;
    }
    errors << "train-game: newPersent1 wants 0 or 1, not \"" << value << "\"\n";
    return false;
  }
  errors << "train-game: there is no game-state variable \"" << name << "\"\n";
  return false;
}
