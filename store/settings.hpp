#pragma once
// The settings a parent chooses in the parents' corner, kept in a table of
// their own beside varb (varb stays as it is). The volumes and the daily limit
// belong to the device and live in "dataset.dat"; the others belong to each
// child and live in that child's store. A store from before the corner, or one
// that cannot be read, gives the defaults. Values out of range are clamped on
// the way in and on the way out, and logged.

#include <string>

namespace settings {

enum class FoodLanguage { English = 0, Chinese = 1, Both = 2 };
// Where the energy game's sums come from: its own draw, or the child's record.
enum class Practice { AsDesigned = 0, FollowMyChild = 1 };

// Where the energy game draws its sums from: the game's own draw (answers 1 to 99), or
// answers, numbers and results from 0 to 10 or to 20 for the youngest.
enum class SumsRange { AsDesigned = 0, UpTo10 = 10, UpTo20 = 20 };

struct ParentSettings {
  // Percent, 0 to 100.
  int musicVolume = 100;
  int voiceVolume = 100;
  int effectVolume = 100;
  // Both is the food game's own way: each question draws its language.
  FoodLanguage foodLanguage = FoodLanguage::Both;
  // The food game's second language beside the child's own (the "Chinese" of foodLanguage):
  // its code as a number (words::languageNumber), 0 for Chinese, the game's own pair.
  int foodSecondLanguage = 0;
  // Minutes a day; 0 is no limit.
  int playLimitMinutes = 0;
  Practice practice = Practice::AsDesigned;

  // What helps every child play. They are read where they act, through the calls below.
  // The spoken request is shown in a bubble too (and the hub's narration as captions).
  bool showWhatIsSaid = false;
  // Each bag colour carries its own pattern, for a child who cannot tell the hues apart.
  bool patternsOnColours = true;
  SumsRange sumsRange = SumsRange::AsDesigned;
  // The language the child hears and reads: its code as a number (words::languageNumber),
  // 0 for the device's language.
  int language = 0;

  bool operator==(const ParentSettings&) const = default;
};

// A language's number is below this: codes of up to three letters.
inline constexpr int kLanguageNumbers = 27 * 27 * 27;

// The limits a parent can pick, in the order the corner offers them.
inline constexpr int kPlayLimits[] = {0, 15, 30, 45, 60};

// The saved settings, clamped (and logged) where a stored value is out of range.
ParentSettings load();
// Saves all of them in one transaction, clamped first; false (logged) when they could not be.
bool save(const ParentSettings& wanted);

// Forgets the settings of the child playing now (the child is removed from the device).
void forgetChildSettings();

// A copy inside the ranges; each value changed is logged with `where`.
ParentSettings clamped(const ParentSettings& wanted, const char* where);

// The food game's language for one question: `drawn` is its own draw (1 Chinese, 0 English).
int foodLanguageFor(int drawn);

const char* foodLanguageName(FoodLanguage language);
// The food game's second language: the code of the one a parent chose, or "zh" (the game's
// own pair) when none is chosen or the game lacks the one chosen.
std::string foodSecondLanguageOf(const ParentSettings& values);
const char* practiceName(Practice practice);

// The helps as saved now.
bool showWhatIsSaid();
bool patternsOnColours();
SumsRange sumsRange();
// "as designed", "up to 10", "up to 20".
const char* sumsRangeName(SumsRange range);
// The largest number a sum of the range may show; 0 for the game's own draw.
int sumsLimit(SumsRange range);

} // namespace settings
