/*
 * Keeps the children of one device: who is listed, who plays and where each one's progress lies.
 * The list is a table in the device's file, read afresh by readList at every lookup and changed
 * through changeList in one transaction. play switches the store, the learning record and
 * journeyOnItsWay together, while journeysAside holds the other children's journeys in memory for
 * the run. readAs borrows another child's store for one callback, and checkBackup judges a folder
 * of stores without touching the list.
 */
#include "store/profiles.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/utf8.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/settings.hpp"
#include "store/sqlite_support.hpp"
#include "words/words.hpp"

namespace profiles {

namespace {

using store_sql::Value;

constexpr const char* kCreateTable = "create table if not exists profiles(slot integer primary "
                                     "key,picture integer not null,name text not null)";

struct Animal {
  const char* picture;
  const char* name;
};
// The index in this table is the number saved in the picture column, so a changed order would give
// children already listed another animal.
constexpr Animal kAnimals[kPictureCount] = {
    {"trainGame/game_choose/m_vk/map_vk_dynamic1/map_vk_dynamic1_1.png", "Vesk"},
    {"trainGame/game_choose/qnt1/qnt_standby/qnt_standby1.png", "Quennet"},
    {"trainGame/game_choose/zuna2/zuna_standby/zuna_standby1.png", "Zuna"},
    {"trainGame/game_choose/lmr3/lmr_standby/lmr_standby1.png", "Lumiro"},
    {"trainGame/game_choose/mirel4/mirel_standby/mirel_standby1.png", "Mirel"},
    {"trainGame/game_choose/pello5/pello_standby/pello_standby1.png", "Pello"},
    {"trainGame/game_choose/rinka6/rinka_standby/rinka_standby1.png", "Rinka"},
    {"trainGame/game_choose/dobo7/dobo_standby/dobo_standby1.png", "Dobo"},
};

// The journeys of the children not playing now, by slot.
std::map<int, JourneyState>& journeysAside() {
  static std::map<int, JourneyState> journeys;
  return journeys;
}

// The inverse of storeFileName, found by trying the slots: "dataset-3.dat" gives 3. A name that
// fits no slot counts as the first child's.
int slotOfFile(const std::string& fileName) {
  for (int slot = 1; slot <= kMostChildren; ++slot)
    if (storeFileName(slot) == fileName) return slot;
  return 1;
}

// A name as the list keeps it: no control characters, no spaces around it, and cut at a
// whole character once it is too long.
std::string tidyName(const std::string& typed) {
  std::string name;
  // Without the cast, the bytes of UTF-8 letters would be negative where char is signed, and be
  // dropped as control characters.
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  // "  Bo " has its first letter at 2 and its last at 3, so two bytes are kept. Nothing but spaces
  // gives an empty name, which shownName replaces with the animal's.
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() > kLongestName) {
    name.resize(engine::utf8::letterStart(name, kLongestName));
  }
  return name;
}

// Runs the statements in one transaction on the device's file, with the list made first
// (holding the first child when the device had no list yet).
bool changeList(const char* what,
                const std::vector<std::pair<const char*, std::vector<Value>>>& statements) {
  sqlite3* db = dm_deviceDatabase();
  std::string error = "the saved progress of this device cannot be read";
  // "begin immediate" takes the write lock at once, so a busy file fails before anything has
  // changed, and a rollback undoes the new table too. The first child's row goes into an empty
  // table alone; without it a new child in slot 2 would be the only row, and the first child would
  // drop out of the list.
  bool ok = db && store_sql::run(db, "begin immediate", {}, &error) &&
            store_sql::run(db, kCreateTable, {}, &error) &&
            store_sql::run(db,
                           "insert into profiles(slot,picture,name) select 1,0,'' where not "
                           "exists (select 1 from profiles)",
                           {}, &error);
  for (const auto& [sql, values] : statements) {
    if (!ok) break;
    ok = store_sql::run(db, sql, values, &error);
  }
  if (ok) ok = store_sql::run(db, "commit", {}, &error);
  if (!ok) {
    store_sql::rollbackIfOpen(db);
    engine::log("err:%s when %s", error.c_str(), what);
    return false;
  }
  engine::FileUtils::instance().savedFilesChanged();
  return true;
}

// A line said once per run: the list is read at every card, page and journey.
void logOnce(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) engine::log("%s", line.c_str());
}

// Anything but a clear "not found" counts as there, so a lookup that fails for another reason does
// not make the slot look free. A link counts by itself, even when it leads nowhere.
bool storeFileThere(int slot) {
  std::error_code error;
  return std::filesystem::symlink_status(
             std::filesystem::path(dm_documentdir) / storeFileName(slot), error)
             .type() != std::filesystem::file_type::not_found;
}

// The children as the list keeps them, and those whose stores are there when the list cannot
// say (it cannot be read, or the device's file was found unreadable and made afresh): they
// are never taken for gone, and their slots never given to a new child.
struct Listed {
  std::vector<Profile> children;
  std::vector<Profile> notInTheList;
};

// A list read to its end is returned as it stands, or as just the first child when it has no
// usable row. One that is missing or breaks off keeps the rows read so far and is filled up from
// the store files found. The result is never empty, which choiceNeeded relies on.
Listed readList() {
  Listed listed;
  std::vector<Profile>& found = listed.children;
  sqlite3* db = dm_deviceDatabase();
  auto query = store_sql::prepare(db, "select slot,picture,name from profiles order by slot");
  bool whole = false;
  std::string why = db ? sqlite3_errmsg(db) : "the saved progress of this device cannot be read";
  if (query) {
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
      const bool whole_number = sqlite3_column_type(query.get(), 0) == SQLITE_INTEGER;
      const sqlite3_int64 slot = sqlite3_column_int64(query.get(), 0);
      if (!whole_number || slot < 1 || slot > kMostChildren) {
        logOnce("the list of children holds slot " + store_sql::columnText(query.get(), 0) +
                ", which the game does not use");
        continue;
      }
      if (std::any_of(found.begin(), found.end(),
                      [slot](const Profile& child) { return child.slot == slot; })) {
        logOnce("the list of children holds slot " + std::to_string(slot) +
                " twice: the first is kept");
        continue;
      }
      const sqlite3_int64 picture = sqlite3_column_int64(query.get(), 1);
      // Clamped in 64 bits before narrowing: 4294967297 becomes 7, where a plain cast could make
      // it 1. The name is tidied again because the row may hold text that rename did not write.
      found.push_back({static_cast<int>(slot),
                       static_cast<int>(std::clamp<sqlite3_int64>(picture, 0, kPictureCount - 1)),
                       tidyName(store_sql::columnText(query.get(), 2))});
    }
    whole = step == SQLITE_DONE;
    if (!whole) why = sqlite3_errmsg(db);
  }
  const bool noList = db && !query && why.rfind("no such table", 0) == 0;
  // A complete list without slot 1 is left alone: the first child has been removed and must not
  // come back.
  if (whole && !found.empty()) return listed;
  if (found.empty() || !whole) {
    // The first child is always there: "dataset.dat" itself.
    if (std::none_of(found.begin(), found.end(),
                     [](const Profile& child) { return child.slot == 1; }))
      found.insert(found.begin(), Profile{});
  }
  if (whole) return listed;
  for (int slot = 2; slot <= kMostChildren; ++slot) {
    if (!storeFileThere(slot) || std::any_of(found.begin(), found.end(),
                                             [slot](const Profile& c) { return c.slot == slot; }))
      continue;
    // The typed name is not known here, so the child gets the lowest animal still free. A store
    // for slot 3 beside a lone first child with animal 0 gives slot 3 with animal 1.
    Profile child{slot, 0, ""};
    while (std::any_of(found.begin(), found.end(),
                       [&child](const Profile& c) { return c.picture == child.picture; }))
      ++child.picture;
    found.push_back(child);
    listed.notInTheList.push_back(child);
  }
  std::sort(found.begin(), found.end(),
            [](const Profile& a, const Profile& b) { return a.slot < b.slot; });
  if (!listed.notInTheList.empty())
    logOnce(std::string(noList ? "there is no list of children"
                               : "the list of children cannot be read (" + why + ")") +
            ": the children whose stores are there play on");
  return listed;
}

void removeFile(const std::filesystem::path& path) {
  std::error_code error;
  // SQLite's companion files go too, since a journal left beside a later store of the same name
  // could be played into it.
  for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
    const std::filesystem::path file = path.string() + companion;
    if (std::filesystem::exists(file, error) && !std::filesystem::remove(file, error))
      engine::log("cannot remove %s: %s", file.c_str(), error.message().c_str());
  }
}

// Whatever a child of the slot kept: the file of its own, or the first child's rows.
void clearSlot(int slot) {
  if (slot != 1) {
    removeFile(std::filesystem::path(dm_documentdir) / storeFileName(slot));
    return;
  }
  // The first child's file also holds the list and the device's settings, so its rows are emptied
  // and the file stays. readAs makes it the store in use meanwhile, whoever is playing.
  readAs(1, [] {
    std::string error;
    if (sqlite3* db = dm_database(); db && !store_sql::run(db, "delete from varb", {}, &error))
      engine::log("err:%s when clearing the first child's progress", error.c_str());
    learning::openRecord();
    learning::eraseRecord();
    // The volumes and the play limit in the same table belong to the device and stay.
    settings::forgetChildSettings();
  });
}

} // namespace

// slotOfFile and checkBackup recognise a store by comparing with these names. Slot 3 gives
// "dataset-3.dat"; 0 or less falls to the first child's file.
std::string storeFileName(int slot) {
  return slot <= 1 ? "dataset.dat" : "dataset-" + std::to_string(slot) + ".dat";
}

const char* picturePath(int picture) {
  return kAnimals[std::clamp(picture, 0, kPictureCount - 1)].picture;
}

const char* pictureName(int picture) {
  return kAnimals[std::clamp(picture, 0, kPictureCount - 1)].name;
}

std::string shownName(const Profile& profile) {
  return profile.name.empty() ? pictureName(profile.picture) : profile.name;
}

std::string pictureNameIn(int picture, const std::string& language) {
  // Animal 1 gives the id "animal.quennet". When the words have no text for it in that language,
  // the plain name is used.
  std::string id = "animal.";
  for (const char* letter = pictureName(picture); *letter; ++letter)
    id += static_cast<char>(std::tolower(static_cast<unsigned char>(*letter)));
  const std::string name = words::textIn(id, language);
  return name.empty() ? pictureName(picture) : name;
}

std::string shownNameIn(const Profile& profile, const std::string& language) {
  return profile.name.empty() ? pictureNameIn(profile.picture, language) : profile.name;
}

std::vector<Profile> children() { return readList().children; }

std::optional<Profile> find(int slot) {
  for (const Profile& child : children())
    if (child.slot == slot) return child;
  return std::nullopt;
}

// Worked out from the store file in use and not kept apart, so the two cannot disagree. Inside
// readAs it therefore gives the slot being read.
int activeSlot() { return slotOfFile(dm_storeFileName()); }

Profile playing() {
  const int slot = activeSlot();
  if (const std::optional<Profile> child = find(slot)) return *child;
  return Profile{slot, 0, ""};
}

bool play(int slot) {
  const std::optional<Profile> child = find(slot);
  if (!child) {
    engine::log("there is no child in slot %d to play", slot);
    return false;
  }
  const int playing = activeSlot();
  if (slot == playing) return true;
  // The journey must be put aside before it is overwritten, and the record opened once the new
  // store is in use. Going from 1 to 2 puts 1's journey aside and starts 2 afresh; going back puts
  // 2's aside, takes up 1's and erases that entry, so a journey under way has no old copy here.
  auto& aside = journeysAside();
  aside[playing] = journeyOnItsWay;
  dm_useStoreFile(storeFileName(slot));
  learning::openRecord();
  const auto kept = aside.find(slot);
  journeyOnItsWay = kept != aside.end() ? kept->second : JourneyState{};
  if (kept != aside.end()) aside.erase(kept);
  engine::log("%s (slot %d) plays now", shownName(*child).c_str(), slot);
  return true;
}

bool choiceNeeded() {
  const std::vector<Profile> all = children();
  if (all.size() > 1) return true;
  play(all.front().slot);
  return false;
}

std::optional<Profile> add() {
  const Listed listed = readList();
  const std::vector<Profile>& all = listed.children;
  if (all.size() >= kMostChildren) return std::nullopt;
  // Serves both searches below, for the slot and for the animal. Slots 1, 2 and 4 with animals 0,
  // 1 and 3 give the new child slot 3 and animal 2. At most three children are listed here, so one
  // of the eight animals is always free.
  auto taken = [&all](auto member, int value) {
    return std::any_of(all.begin(), all.end(),
                       [&](const Profile& child) { return child.*member == value; });
  };
  Profile child;
  // The child playing keeps its slot even when the list has lost it: its coins are in use.
  while (taken(&Profile::slot, child.slot) || child.slot == activeSlot()) ++child.slot;
  // With slots 1 to 3 listed and an unlisted child playing in slot 4, the search ends at 5 and no
  // child is added.
  if (child.slot > kMostChildren) return std::nullopt;
  while (taken(&Profile::picture, child.picture)) ++child.picture;
  // A removal cut short may have left the slot's progress behind: a file is kept aside,
  // never deleted (it may be a sister's the list forgot).
  if (child.slot == 1) {
    // Slot 1 comes free when the first child has been removed. Its file carries the list and
    // cannot be moved aside, so that child's rows are cleared instead.
    clearSlot(1);
  } else if (storeFileThere(child.slot)) {
    const std::string aside = dm_moveStoreAside(storeFileName(child.slot), "left-behind");
    if (aside.empty()) return std::nullopt;
    engine::log("%s was left in slot %d: it is kept as %s and the new child starts afresh",
                storeFileName(child.slot).c_str(), child.slot, aside.c_str());
  }
  // These run in one transaction, so the new child and the recovered ones come in together or not
  // at all. With "or ignore", a row that a broken-off read missed keeps its own animal and name.
  std::vector<std::pair<const char*, std::vector<Value>>> statements;
  // Children whose stores are there but the list did not hold come into it too.
  for (const Profile& kept : listed.notInTheList)
    statements.push_back({"insert or ignore into profiles(slot,picture,name) values(?,?,'')",
                          {Value(int64_t{kept.slot}), Value(int64_t{kept.picture})}});
  statements.push_back({"insert into profiles(slot,picture,name) values(?,?,'')",
                        {Value(int64_t{child.slot}), Value(int64_t{child.picture})}});
  if (!changeList("adding a child", statements)) return std::nullopt;
  engine::log("a new child, %s, has slot %d", pictureName(child.picture), child.slot);
  return child;
}

// An unknown slot is refused before any transaction starts. On a device without a list, changeList
// makes the first child's row before the update, so slot 1 can be renamed there too. An empty name
// brings back the animal's.
bool rename(int slot, const std::string& name) {
  if (!find(slot)) return false;
  return changeList("renaming a child", {{"update profiles set name=? where slot=?",
                                          {tidyName(name), Value(int64_t{slot})}}});
}

bool setPicture(int slot, int picture) {
  if (picture < 0 || picture >= kPictureCount || !find(slot)) return false;
  for (const Profile& other : children())
    if (other.slot != slot && other.picture == picture) return false;
  return changeList("changing a child's picture",
                    {{"update profiles set picture=? where slot=?",
                      {Value(int64_t{picture}), Value(int64_t{slot})}}});
}

bool remove(int slot) {
  const std::vector<Profile> all = children();
  if (all.size() <= 1 || !find(slot)) return false;
  // The child playing hands over first, so that the store cleared below is not the one in use. The
  // list is in slot order, so the lowest slot left takes over.
  if (activeSlot() == slot) {
    const auto other = std::find_if(all.begin(), all.end(),
                                    [slot](const Profile& child) { return child.slot != slot; });
    play(other->slot);
  }
  // The row goes before the store. If the removal is cut short between them, what remains is a
  // store without a row, which a complete list ignores and add moves aside. The other order could
  // leave a listed child without its progress.
  if (!changeList("removing a child",
                  {{"delete from profiles where slot=?", {Value(int64_t{slot})}}}))
    return false;
  // play may just have put this child's journey here; a new child in the same slot would otherwise
  // take it up.
  journeysAside().erase(slot);
  clearSlot(slot);
  engine::FileUtils::instance().savedFilesChanged();
  engine::log("the child in slot %d is removed, with its progress", slot);
  return true;
}

void readAs(int slot, const std::function<void()>& read) {
  // Kept as a copy, because the next line changes which file dm_storeFileName answers with.
  const std::string playing = dm_storeFileName();
  dm_useStoreFile(storeFileName(slot));
  read();
  dm_useStoreFile(playing);
}

void forgetJourneys() { journeysAside().clear(); }

std::string checkBackup(const std::string& folder, const std::vector<std::string>& names) {
  std::set<int> slots;
  for (const std::string& name : names) {
    int slot = 0;
    for (int candidate = 1; candidate <= kMostChildren; ++candidate)
      if (storeFileName(candidate) == name) slot = candidate;
    if (slot == 0) return "\"" + name + "\" is not the name of a child's store";
    if (!slots.insert(slot).second) return name + " is there twice";
  }
  if (!slots.count(1)) return "it holds no dataset.dat, the first child's store";
  for (const int slot : slots)
    if (const std::string why = dm_checkStoreFile(folder + "/" + storeFileName(slot)); !why.empty())
      return storeFileName(slot) + " " + why;
  // Every further store must be a child of the backup's own list.
  std::set<int> listed;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((folder + "/dataset.dat").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    // Clamped before narrowing: 4294967298 could turn into 2 and vouch for that store, but becomes
    // 99, which is no child's slot. The query ends with this statement, before sqlite3_close,
    // which refuses a connection that still has statements open.
    if (auto query = store_sql::prepare(db, "select slot from profiles"))
      while (sqlite3_step(query.get()) == SQLITE_ROW)
        if (sqlite3_column_type(query.get(), 0) == SQLITE_INTEGER)
          listed.insert(static_cast<int>(
              std::clamp<sqlite3_int64>(sqlite3_column_int64(query.get(), 0), 0, 99)));
  }
  // Closed even when opening failed, since SQLite usually hands out a connection then too. A list
  // that could not be read leaves the set empty: further stores are refused, while a lone
  // dataset.dat passes.
  sqlite3_close(db);
  for (const int slot : slots)
    if (slot != 1 && !listed.count(slot))
      return storeFileName(slot) + " belongs to no child of the backup's list";
  return {};
}

} // namespace profiles
