#pragma once
// Brothers and sisters on one device: up to four children, each with an animal picture of
// its own (and a name a parent may type), its own coins, trains, first plays, record,
// journey and settings. The first child's progress is "dataset.dat" exactly as it has
// always been, so an existing player keeps everything and older builds still read it; each
// further child has a store of the same format in a file of its own beside it
// ("dataset-2.dat" to "dataset-4.dat"). The list of children is the table "profiles" in
// "dataset.dat"; a device without the table has one child, the first. Only one child's
// store is in use at a time, so a write can never land in a brother's coins.
// Main thread only; failures are logged and change nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace profiles {

inline constexpr int kMostChildren = 4;
// The animals a child picks from: the mascot and the seven passengers.
inline constexpr int kPictureCount = 8;
// The longest name a parent can type, in bytes.
inline constexpr size_t kLongestName = 40;

struct Profile {
  int slot = 1;    // 1 is "dataset.dat"; 2 to 4 their own files
  int picture = 0; // 0 to kPictureCount - 1
  std::string name;

  bool operator==(const Profile&) const = default;
};

// The store file of a slot, in the data folder.
std::string storeFileName(int slot);
// The still picture of an animal, for the picker and the corner.
const char* picturePath(int picture);
// The animal's own name ("Vesk", "Quennet"), what a child without a typed name is called.
const char* pictureName(int picture);
// The typed name, or the animal's.
std::string shownName(const Profile& profile);
// The same in a language: an animal's name written as it sounds in that script.
std::string pictureNameIn(int picture, const std::string& language);
std::string shownNameIn(const Profile& profile, const std::string& language);

// Every child, by slot; one (the first, with the mascot) when the device keeps no list. When
// the list cannot be read, the first child and every child whose store is there.
std::vector<Profile> children();
std::optional<Profile> find(int slot);

// The child playing now (1 after the store has opened).
int activeSlot();
// That child as the list keeps it; with the first animal when the list does not hold it.
Profile playing();
// Puts the journey of the child playing aside, opens the other child's store and record
// and takes up that child's journey where it was (a fresh one the first time). False, and
// nothing changes, when there is no such child.
bool play(int slot);
// At start-up: a device left with one child who is not the first plays as that child.
// True when there are several and the child must choose.
bool choiceNeeded();

// A new child in the lowest free slot, with the first animal nobody has yet; none when four
// children are there already (or the list cannot be written). A store an earlier child of
// that slot left behind is moved aside (dated) first, so nobody inherits a sister's coins and
// no file is deleted.
std::optional<Profile> add();
bool rename(int slot, const std::string& name);
bool setPicture(int slot, int picture);
// Forgets the child: its row, then its store (for the first child, its rows in
// "dataset.dat"). The last child cannot be removed; the child playing hands over to the
// first one left.
bool remove(int slot);

// Runs `read` with that child's store as the one the dm_ calls and the record use, then
// goes back, without touching the journey (the parents' report of each child).
void readAs(int slot, const std::function<void()>& read);

// Forgets the journeys put aside (for tests that start afresh).
void forgetJourneys();

// Whether the stores of a backup, laid out in `folder` under `names`, may replace the device's
// progress: names exactly those of the children's stores, the first child's among them, each
// store sound as start-up checks it, and each further one a child of the backup's own list.
// "" when they may; otherwise the reason, for a parent. The files are opened for writing.
std::string checkBackup(const std::string& folder, const std::vector<std::string>& names);

} // namespace profiles
