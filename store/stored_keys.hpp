#pragma once
// Every key of the saved progress (the varb table of a child's store), once: its text, its
// type, the value a first run reads, and whether "Reset progress" puts it back. The texts are
// what older stores hold and an older build reads: never change one. A new key gets a line
// here and in kEveryKey; everything else reaches it through the store's accessors
// (store/progress.hpp). The parents' settings, the learning record and the children are
// tables of their own (store/settings.cpp, store/learning_record.cpp, store/profiles.cpp).

namespace stored {

enum class Type {
  Number, // a whole number
  Flag,   // 0 or 1
};

struct Key {
  const char* name;
  Type type;
  int firstRunValue; // what a store without the row reads
  bool progress;     // erased by "Reset progress"
};

// The child's saved coins.
inline constexpr Key kMoney{"money", Type::Number, 0, true};
// The train in use: 0 the basic train, 1 and 2 the skins for sale.
inline constexpr Key kTrainInUse{"trainKind", Type::Number, 0, true};
// The trains owned, the basic one first: it is marked owned the first time the shop asks, and
// a reset leaves it owned.
inline constexpr Key kTrainsOwned[] = {{"trainBuyed1", Type::Flag, 0, false},
                                       {"trainBuyed2", Type::Flag, 0, true},
                                       {"trainBuyed3", Type::Flag, 0, true}};
// A game's or the hub's first play is over: its finger that shows the way is not shown again.
inline constexpr Key kBagFirstPlay{"bagFirst", Type::Flag, 0, true};
inline constexpr Key kChairFirstPlay{"chairFirst", Type::Flag, 0, true};
inline constexpr Key kHubFirstPlay{"chooseShou1First", Type::Flag, 0, true};
inline constexpr Key kEnergyFirstPlay{"energyFirst", Type::Flag, 0, true};
inline constexpr Key kFoodFirstPlay{"foodFirst", Type::Flag, 0, true};
inline constexpr Key kPuzzleFirstPlay{"puzzleFirst", Type::Flag, 0, true};

inline constexpr Key kEveryKey[] = {
    kMoney,           kTrainInUse,    kTrainsOwned[0],  kTrainsOwned[1],
    kTrainsOwned[2],  kBagFirstPlay,  kChairFirstPlay,  kHubFirstPlay,
    kEnergyFirstPlay, kFoodFirstPlay, kPuzzleFirstPlay,
};

} // namespace stored
