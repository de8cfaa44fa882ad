#pragma once
// The player's saved progress (money, trains, tutorial flags) and the random
// orders the scenes shuffle their content with. Every scene reaches these
// through BasicLayer.
//
// The random functions reseed the C library's 48-bit generator with the
// calendar time in whole seconds at every call, so two calls in the same
// second repeat the same draws.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace progress {

// The train skin in use: 0 the basic train, 1 and 2 the skins for sale.
int getTrainKind();
void setTrainUseKind(int kind);
// Records that train kind (1 to 3, the skin plus one) has been bought; another is logged.
void setTrainKind(int kind);
// The saved money.
int money();
// Adds the delta to the saved money; negative to spend. No floor: the shop checks first.
void setMoney(int delta);
// Owned state of the three trains; the basic train is marked owned the first time.
std::vector<int> trainBuyNumVec();
// True once the tutorial named by the key (a first-play key of store/stored_keys.hpp) has
// played.
bool firstPlay(const std::string& key);
void setShouFirst(const std::string& key);
// Every key of progress back to a first run's value: the coins, the trains, the first plays.
void eraseProgress();

// A new random order of the five games into basicNumArr.
void addGameNum();

// Seeds the generator with the calendar seconds; every random function starts with it.
void reseedRandom();
// Up to n values drawn without repetition from the items, in draw order.
// Asking for more than there are draws them all (and logs it).
template <class T> std::vector<T> getRandValue1(std::vector<T> items, int n);
// A random order of 0 to n-1; empty for n <= 0.
std::vector<int> getRandValue(int n);
// A random 0 or 1: the food game's choice of language.
int isChineseOrEnglish();

namespace detail {
void logOversizedDraw(int wanted, size_t available);
}

template <class T> std::vector<T> getRandValue1(std::vector<T> items, int n) {
  reseedRandom();
  if (n > 0 && static_cast<size_t>(n) > items.size()) detail::logOversizedDraw(n, items.size());
  const size_t count = n > 0 ? std::min(static_cast<size_t>(n), items.size()) : 0;
  std::vector<T> drawn;
  drawn.reserve(count);
  while (drawn.size() < count) {
    const size_t index = static_cast<size_t>(lrand48()) % items.size();
    drawn.push_back(std::move(items[index]));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return drawn;
}

} // namespace progress
