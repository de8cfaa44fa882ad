#pragma once
// The settings a parent chooses in the parents' corner, kept in their own
// table of "dataset.dat" (varb stays as it is). A store from before the corner,
// or one that cannot be read, gives the defaults. Values out of range are
// clamped on the way in and on the way out, and logged.

#include <string>

namespace settings {

enum class FoodLanguage { English = 0, Chinese = 1, Both = 2 };

struct ParentSettings {
  // Percent, 0 to 100.
  int musicVolume = 100;
  int voiceVolume = 100;
  int effectVolume = 100;
  // Both is the food game's own way: each question draws its language.
  FoodLanguage foodLanguage = FoodLanguage::Both;
  // Minutes a day; 0 is no limit.
  int playLimitMinutes = 0;

  bool operator==(const ParentSettings&) const = default;
};

// The limits a parent can pick, in the order the corner offers them.
inline constexpr int kPlayLimits[] = {0, 15, 30, 45, 60};

// The saved settings, clamped (and logged) where a stored value is out of range.
ParentSettings load();
// Saves all of them in one transaction, clamped first; false (logged) when they could not be.
bool save(const ParentSettings& wanted);

// A copy inside the ranges; each value changed is logged with `where`.
ParentSettings clamped(const ParentSettings& wanted, const char* where);

// The food game's language for one question: `drawn` is its own draw (1 Chinese, 0 English).
int foodLanguageFor(int drawn);

const char* foodLanguageName(FoodLanguage language);

} // namespace settings
