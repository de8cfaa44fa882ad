#include "app/game_state_settings.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "store/game_state.hpp"

namespace {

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
    const size_t comma = std::min(text.find(',', start), text.size());
    int value = 0;
    if (!parseInt(text.substr(start, comma - start), value)) return false;
    values.push_back(value);
    start = comma + 1;
  }
  return true;
}

} // namespace

bool applyGameStateSetting(const std::string& name, const std::string& value,
                           std::ostream& errors) {
  static const std::pair<const char*, int*> kNumbers[] = {
      {"sceneNum", &sceneNum},         {"platform", &platform},
      {"gameSucCount", &gameSucCount}, {"moneySum", &moneySum},
      {"bagFallNum", &bagFallNum},     {"chairFallNum", &chairFallNum},
      {"foodFallNum", &foodFallNum},   {"energyFallNum", &energyFallNum},
      {"puzzleNum", &puzzleNum},       {"gFirst", &gFirst},
  };
  for (const auto& [known, variable] : kNumbers) {
    if (name != known) continue;
    if (parseInt(value, *variable)) return true;
    errors << "train-game: " << name << " wants a whole number, not \"" << value << "\"\n";
    return false;
  }
  if (name == "basicNumArr") {
    if (parseList(value, basicNumArr)) return true;
    errors << "train-game: basicNumArr wants numbers like 0,3,1, not \"" << value << "\"\n";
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
