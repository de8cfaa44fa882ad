/*
 * Reads and saves the parents' settings, split over two files: the device's own values in its
 * file, a child's in the store in use. toStored turns the settings into rows of key and number,
 * and applyStored turns one row back, replacing values out of range; load, save and clamped rest
 * on that pair. Nothing is cached, so every load reads the tables again and follows a change, or a
 * switch of child, at once. A table is made at the first save, and until then the defaults hold.
 */
#include "store/settings.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/log.hpp"
#include "store/kv_store.hpp"
#include "store/sqlite_support.hpp"
#include "words/words.hpp"

namespace settings {

namespace {

using store_sql::Value;

constexpr const char* kCreateTable =
    "create table if not exists parents_setting(key text primary key,value integer)";

int64_t clampVolume(int64_t value) { return std::clamp<int64_t>(value, 0, 100); }

// The nearest limit a parent could have picked; a long limit becomes the longest. A short
// one is kept as it was set: a few minutes must never read as no limit at all.
int64_t nearestLimit(int64_t minutes) {
  // Brought near the limits first, so the distances below cannot overflow.
  const int64_t near = std::clamp<int64_t>(minutes, INT_MIN, INT_MAX);
  // A later limit wins only when it is strictly nearer, so a tie stays with the one listed first.
  int best = kPlayLimits[0];
  for (int limit : kPlayLimits)
    if (std::llabs(limit - near) < std::llabs(best - near)) best = limit;
  // The value fits an int after the clamp above, so the cast in applyStored loses nothing. As it
  // comes back unchanged, it is not logged as out of range either.
  if (best == 0 && near > 0) return near;
  return best;
}

// The settings are read at every scene and every food order; each odd value is told once.
void logClamped(const char* where, const char* key, int64_t from, int64_t to) {
  // The place is part of the entry, so the same odd value is told once for the store and once for
  // saving.
  static std::set<std::tuple<std::string, std::string, int64_t>> told;
  if (!told.emplace(where, key, from).second) return;
  engine::log("parents' setting %s = %lld is out of range (%s): %lld is used", key,
              static_cast<long long>(from), where, static_cast<long long>(to));
}

// Every setting as the table stores it, and whose it is.
struct Stored {
  // Points at a literal in toStored, so a row may be copied and outlive the vector it came from.
  const char* key;
  int64_t value;
  bool perChild;
};

// The keys are what the tables hold, so renaming one loses the value saved under it. A new setting
// needs a row here and a branch in applyStored: with one of them missing, clamped sets it back to
// its default and save stores no chosen value.
std::vector<Stored> toStored(const ParentSettings& values) {
  return {{"musicVolume", values.musicVolume, false},
          {"voiceVolume", values.voiceVolume, false},
          {"effectVolume", values.effectVolume, false},
          {"foodLanguage", static_cast<int64_t>(values.foodLanguage), true},
          {"foodSecondLanguage", values.foodSecondLanguage, true},
          {"playLimitMinutes", values.playLimitMinutes, false},
          {"practice", static_cast<int64_t>(values.practice), true},
          // What helps a child play is that child's own.
          {"showWhatIsSaid", values.showWhatIsSaid ? 1 : 0, true},
          {"patternsOnColours", values.patternsOnColours ? 1 : 0, true},
          {"sumsRange", static_cast<int64_t>(values.sumsRange), true},
          {"language", values.language, true}};
}

bool isPerChild(const std::string& key) {
  // The default settings serve just to list the keys and their owners. An unknown key answers
  // false, but loadFrom's query asks for known keys alone.
  for (const Stored& stored : toStored({}))
    if (key == stored.key) return stored.perChild;
  return false;
}

// Reads stored values into settings, clamping each.
void applyStored(ParentSettings& into, const std::string& key, int64_t value, const char* where) {
  // 130 becomes 100 and -5 becomes 0.
  auto volume = [&](int& field) {
    const int64_t inRange = clampVolume(value);
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    field = static_cast<int>(inRange);
  };
  if (key == "musicVolume") {
    volume(into.musicVolume);
  } else if (key == "voiceVolume") {
    volume(into.voiceVolume);
  } else if (key == "effectVolume") {
    volume(into.effectVolume);
  } else if (key == "foodLanguage") {
    // Not the nearest end of the range: -1 and 9 both become 2.
    const int64_t inRange = value >= 0 && value <= 2 ? value : 2;
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    into.foodLanguage = static_cast<FoodLanguage>(inRange);
  } else if (key == "showWhatIsSaid" || key == "patternsOnColours") {
    // Anything but 0 or 1 is read as the default.
    const bool fallback = key == "patternsOnColours";
    // A stored 7 turns showWhatIsSaid off but patternsOnColours on.
    const int64_t inRange = value == 0 || value == 1 ? value : (fallback ? 1 : 0);
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    (key == "showWhatIsSaid" ? into.showWhatIsSaid : into.patternsOnColours) = inRange == 1;
  } else if (key == "sumsRange") {
    // 15 becomes 0, not the nearer of 10 and 20.
    const int64_t inRange = value == 10 || value == 20 ? value : 0;
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    into.sumsRange = static_cast<SumsRange>(inRange);
  } else if (key == "practice") {
    const int64_t inRange = value == 0 || value == 1 ? value : 0;
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    into.practice = static_cast<Practice>(inRange);
  } else if (key == "language" || key == "foodSecondLanguage") {
    // This checks the number alone; whether the words hold that language is decided later, for the
    // food's second language in foodSecondLanguageOf.
    const int64_t inRange = value >= 0 && value < kLanguageNumbers ? value : 0;
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    (key == "language" ? into.language : into.foodSecondLanguage) = static_cast<int>(inRange);
  } else if (key == "playLimitMinutes") {
    const int64_t inRange = nearestLimit(value);
    if (inRange != value) logClamped(where, key.c_str(), value, inRange);
    into.playLimitMinutes = static_cast<int>(inRange);
  }
}

} // namespace

// Goes through the stored rows and back, so values about to be saved obey the same rules as values
// read.
ParentSettings clamped(const ParentSettings& wanted, const char* where) {
  ParentSettings result;
  for (const Stored& stored : toStored(wanted))
    applyStored(result, stored.key, stored.value, where);
  return result;
}

namespace {

// Reads the rows of one file's table: those of the device, or those of the child.
void loadFrom(sqlite3* db, bool perChild, ParentSettings& loaded) {
  if (!db) return;
  // A store from before the corner has no table yet: the defaults, nothing logged.
  auto exists = store_sql::prepare(db, "select 1 from sqlite_master where type='table' and "
                                       "name='parents_setting'");
  if (!exists || sqlite3_step(exists.get()) != SQLITE_ROW) return;
  // Only the game's own keys: rows of anything else (an edit, a flood of junk) cost nothing.
  std::string sql = "select key,value from parents_setting where key in (";
  // One placeholder for each key of toStored, so a new setting joins the query by itself.
  std::vector<Value> keys;
  for (const Stored& stored : toStored({})) {
    sql += keys.empty() ? "?" : ",?";
    keys.emplace_back(std::string(stored.key));
  }
  auto query = store_sql::prepare(db, (sql + ")").c_str());
  if (query) store_sql::bind(query.get(), keys);
  if (!query) {
    engine::log("the parents' settings cannot be read (%s): the defaults are used",
                sqlite3_errmsg(db));
    return;
  }
  while (sqlite3_step(query.get()) == SQLITE_ROW) {
    const std::string key = store_sql::columnText(query.get(), 0);
    // While the first child plays, load reads the same file twice, once for the device and once
    // for the child, and this test lets each pass take its own rows. In another child's store it
    // also passes over any row that belongs to the device.
    if (isPerChild(key) != perChild) continue;
    if (sqlite3_column_type(query.get(), 1) != SQLITE_INTEGER) {
      // Said once per value a run: the settings are read at every scene.
      static std::set<std::pair<std::string, std::string>> told;
      if (told.emplace(key, store_sql::columnText(query.get(), 1)).second)
        engine::log("parents' setting %s holds no number: its default is used", key.c_str());
      continue;
    }
    applyStored(loaded, key, sqlite3_column_int64(query.get(), 1), "in the store");
  }
}

// The table is made before the transaction begins, so it stays when the values are rolled back.
// The values go in together or not at all.
bool saveTo(sqlite3* db, const std::vector<Stored>& values, std::string& error) {
  bool ok = store_sql::run(db, kCreateTable, {}, &error) &&
            store_sql::run(db, "begin immediate", {}, &error);
  for (const Stored& stored : values) {
    if (!ok) break;
    ok = store_sql::run(db, "insert or replace into parents_setting(key,value) values(?,?)",
                        {std::string(stored.key), Value(stored.value)}, &error);
  }
  if (ok) ok = store_sql::run(db, "commit", {}, &error);
  if (!ok) store_sql::rollbackIfOpen(db);
  return ok;
}

} // namespace

ParentSettings load() {
  ParentSettings loaded;
  loadFrom(dm_deviceDatabase(), false, loaded);
  loadFrom(dm_database(), true, loaded);
  return loaded;
}

bool save(const ParentSettings& wanted) {
  sqlite3* device = dm_deviceDatabase();
  sqlite3* child = dm_database();
  if (!device || !child) {
    engine::log("the parents' settings cannot be saved: the store is not open");
    return false;
  }
  // When both handles are the same, the child's rows join the device's in one transaction.
  // Otherwise there are two, the device's first, so false can also mean that the device's values
  // are saved and the child's are not.
  std::vector<Stored> deviceValues, childValues;
  for (const Stored& stored : toStored(clamped(wanted, "when saving")))
    (stored.perChild && child != device ? childValues : deviceValues).push_back(stored);
  std::string error;
  if (saveTo(device, deviceValues, error) &&
      (childValues.empty() || saveTo(child, childValues, error)))
    return true;
  engine::log("err:%s when saving the parents' settings", error.c_str());
  return false;
}

void forgetChildSettings() {
  sqlite3* db = dm_database();
  if (!db) return;
  auto exists = store_sql::prepare(db, "select 1 from sqlite_master where type='table' and "
                                       "name='parents_setting'");
  if (!exists || sqlite3_step(exists.get()) != SQLITE_ROW) return;
  // The first child's table holds the device's rows too, so the child's keys are deleted one by
  // one instead of emptying the table. A failed delete is logged and the next one still runs; a
  // row that is gone reads as its default.
  for (const Stored& stored : toStored({})) {
    std::string error;
    if (stored.perChild && !store_sql::run(db, "delete from parents_setting where key=?",
                                           {std::string(stored.key)}, &error))
      engine::log("err:%s when forgetting the setting %s", error.c_str(), stored.key);
  }
}

// A fixed language overrides the draw, with 0 for English and 1 for Chinese; with both allowed,
// the drawn number comes back as it was given.
int foodLanguageFor(int drawn) {
  switch (load().foodLanguage) {
  case FoodLanguage::English:
    return 0;
  case FoodLanguage::Chinese:
    return 1;
  case FoodLanguage::Both:
    break;
  }
  return drawn;
}

const char* foodLanguageName(FoodLanguage language) {
  switch (language) {
  case FoodLanguage::English:
    return "English";
  case FoodLanguage::Chinese:
    return "Chinese";
  case FoodLanguage::Both:
    break;
  }
  return "English and Chinese";
}

// A number can be in range and still name a language the words do not hold; Chinese then takes its
// place.
std::string foodSecondLanguageOf(const ParentSettings& values) {
  const std::string chosen = words::languageOfNumber(values.foodSecondLanguage);
  const auto languages = words::languages();
  return std::find(languages.begin(), languages.end(), chosen) != languages.end() ? chosen : "zh";
}

// Like the two below, this runs a whole load, with its queries on both stores, for one value.
bool showWhatIsSaid() { return load().showWhatIsSaid; }

bool patternsOnColours() { return load().patternsOnColours; }

SumsRange sumsRange() { return load().sumsRange; }

const char* sumsRangeName(SumsRange range) {
  switch (range) {
  case SumsRange::UpTo10:
    return "up to 10";
  case SumsRange::UpTo20:
    return "up to 20";
  case SumsRange::AsDesigned:
    break;
  }
  return "as designed";
}

// The enumerator's number is the limit itself and also what the table stores, so after a load this
// gives 0, 10 or 20. Renumbering the enumerators would change both.
int sumsLimit(SumsRange range) { return static_cast<int>(range); }

const char* practiceName(Practice practice) {
  return practice == Practice::FollowMyChild ? "follow my child" : "as designed";
}

} // namespace settings
