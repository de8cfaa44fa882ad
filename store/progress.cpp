/*
 * Keeps the money, the trains and the first plays as numbers in the store in use, with no copy in
 * memory, so switching the store switches them as well. The random part works by drawing without
 * repetition: getRandValue fills a list with 0 to n-1 and draws it empty, and addGameNum takes
 * such an order for a new journey.
 */
#include "store/progress.hpp"

#include <climits>
#include <numeric>

#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/stored_keys.hpp"

namespace progress {

int getTrainKind() { return dm_readint(stored::kTrainInUse.name); }

void setTrainUseKind(int kind) { dm_write(stored::kTrainInUse.name, kind); }

void setTrainKind(int kind) {
  // Kinds count from 1 here and index the table with kind - 1, unlike getTrainKind, which counts
  // from 0.
  if (kind < 1 || kind > static_cast<int>(std::size(stored::kTrainsOwned))) {
    engine::log("there is no train %d to buy", kind);
    return;
  }
  dm_write(stored::kTrainsOwned[kind - 1].name, 1);
}

int money() { return dm_readint(stored::kMoney.name); }

void setMoney(int delta) {
  // Summed in 64 bits and clamped, so the money cannot wrap round to the other sign.
  const long long sum = static_cast<long long>(money()) + delta;
  dm_write(stored::kMoney.name, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

std::vector<int> trainBuyNumVec() {
  // The binding fits exactly three trains; a fourth in the table would stop the build here.
  const auto& [basic, second, third] = stored::kTrainsOwned;
  int basicTrain = dm_readint(basic.name);
  if (basicTrain == 0) {
    dm_write(basic.name, 1);
    basicTrain = 1;
  }
  return {basicTrain, dm_readint(second.name), dm_readint(third.name)};
}

bool firstPlay(const std::string& key) { return dm_readint(key) != 0; }

void setShouFirst(const std::string& key) { dm_write(key, 1); }

void eraseProgress() {
  for (const stored::Key& key : stored::kEveryKey)
    if (key.progress) dm_write(key.name, key.firstRunValue);
}

void addGameNum() {
  basicNumArr.clear();
  basicNumArr = getRandValue(5);
  journeyStartedAt = engine::calendarSeconds();
}

void reseedRandom() { srand48(static_cast<long>(engine::calendarSeconds())); }

std::vector<int> getRandValue(int n) {
  // A negative n would turn into a huge size, so it is raised to 0 first.
  std::vector<int> pool(static_cast<size_t>(std::max(n, 0)));
  std::iota(pool.begin(), pool.end(), 0);
  return getRandValue1(std::move(pool), n);
}

int isChineseOrEnglish() {
  reseedRandom();
  return static_cast<int>(lrand48() % 2);
}

namespace detail {
void logOversizedDraw(int wanted, size_t available) {
  engine::log("getRandValue1: %d values asked from a list of %zu, drawing all of them", wanted,
              available);
}
} // namespace detail

} // namespace progress
