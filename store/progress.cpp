/*
 * Reads and writes the player's money, trains and tutorial flags as integers under string keys,
 * and draws the random orders. The values are read from the store at each call, with no copy held
 * here. The draws go through the shared template in the header, which reseeds first.
 */
#include "store/progress.hpp"

#include <climits>
#include <numeric>

#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace progress {

int getTrainKind() { return dm_readint("trainKind"); }

void setTrainUseKind(int kind) { dm_write("trainKind", kind); }

// Marks a train as owned; the one in use is a separate key, written by setTrainUseKind().
void setTrainKind(int kind) { dm_write("trainBuyed" + std::to_string(kind), 1); }

void setMoney(int delta) {
  // Summed in 64 bits and clamped, so the money cannot wrap round to the other sign.
  const long long sum = static_cast<long long>(dm_readint("money")) + delta;
  dm_write("money", static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

std::vector<int> trainBuyNumVec() {
  // A read that may write: a basic train not yet marked is saved as owned.
  int basicTrain = dm_readint("trainBuyed1");
  if (basicTrain == 0) {
    dm_write("trainBuyed1", 1);
    basicTrain = 1;
  }
  return {basicTrain, dm_readint("trainBuyed2"), dm_readint("trainBuyed3")};
}

bool firstPlay(const std::string& key) { return dm_readint(key) != 0; }

void setShouFirst(const std::string& key) { dm_write(key, 1); }

void addGameNum() {
  basicNumArr.clear();
  basicNumArr = getRandValue(5);
  journeyStartedAt = engine::calendarSeconds();
}

void reseedRandom() { srand48(static_cast<long>(engine::calendarSeconds())); }

std::vector<int> getRandValue(int n) {
  // A negative n would turn into a huge size, so it counts as 0.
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
