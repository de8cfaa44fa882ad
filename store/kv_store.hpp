#pragma once
// The saved progress: text keys to text values in the SQLite file
// "dataset.dat" of the app's writable directory, table varb(key, value).
// One process-wide handle, opened once at start-up and kept for the whole run.
// Nothing is reported to callers: failures are logged and reads give "" / 0.

#include <functional>
#include <string>

struct sqlite3;

// The file in the data folder a playing game holds locked, so a second game started on the
// same folder (a second start from the icon, a test run beside a child's game) is told.
inline constexpr const char* kFolderLockName = "train-game.lock";

// The writable directory the store lives in, remembered by dm_init.
extern std::string dm_documentdir;

// Opens the store, creating the file and its table on a first run. A file
// without the table (a first start cut short) gets it; a file that cannot be
// the store is moved aside as "dataset.dat.unreadable-<UTC time>", never
// deleted, and a fresh store made in its place. A store that cannot be
// opened logs "error on db.. impossible!!!" and ends the process with a
// failure status.
void dm_init();

// What is wrong with the store's path ("dataset.dat is a directory, not a file"), or ""
// when it is a regular file or nothing is there yet.
std::string dm_pathProblem(const std::string& path);

// Opens the store of the writable directory for reading only, as the parents' report does:
// nothing is made, mended or moved, and nothing in the folder changes. False, with the
// reason for a parent, when there is no store or it cannot be read as one.
bool dm_openForReading(std::string& why);

// Replaces the value under the key. The old value is kept when the new one
// cannot be stored; the change is on disk when the call returns.
void dm_write(const std::string& key, const std::string& value);
// Stores the integer's decimal text.
void dm_write(const std::string& key, int value);

// The stored value, or "" when the key has no row or the store cannot be read.
std::string dm_read(const std::string& key);
// The stored value's leading integer, read as atoi does; 0 when there is none.
int dm_readint(const std::string& key);

// Hooks every key and value passes through on the way in, and every value on
// the way out. Both leave the text unchanged.
std::string dm_encrypt(const std::string& text);
void dm_decrypt(const std::string& source, std::string& destination);

// Makes another child's store, a file of exactly the same format beside "dataset.dat" (for
// example "dataset-2.dat"), the one every dm_ call reads and writes, with the same checks and
// mending as dm_init; "dataset.dat" switches back. A store that is not a file of its own (a
// link, a folder, another name of a sister's store) is moved aside first, with a line.
// "dataset.dat" itself stays open for the device's own tables. Nothing happens before dm_init.
void dm_useStoreFile(const std::string& fileName);
// The same for reading only, as the parents' report does: nothing is made, mended or moved.
// False, with the reason, when the file cannot be read as a store; the first child's store
// is in use again then.
bool dm_readStoreFile(const std::string& fileName, std::string& why);
// Whether the file at the path can be a child's store as start-up would take it: a regular
// file, a database whose every page is sound, a varb of the game's shape that takes a test
// write (rolled back). "" when it can; otherwise why not, for a parent ("is damaged (...)").
// The file is opened for writing: check a copy, never a store in use.
std::string dm_checkStoreFile(const std::string& path);
// Moves a file of the data folder (with its journal) to "<file>.<why>-<UTC time>", never over
// another file: the new path, or "" (and a log line) when it cannot be moved.
std::string dm_moveStoreAside(const std::string& fileName, const char* why);
// The file the dm_ calls use now: "dataset.dat" after dm_init.
const std::string& dm_storeFileName();

// The open database of the child playing now, for the parents' corner's own tables in the
// same file; none when the store is closed or its saved progress cannot be read (those
// tables are then left alone).
sqlite3* dm_database();
// "dataset.dat", whoever plays: the device's settings and the list of children; none when it
// is closed or cannot be read.
sqlite3* dm_deviceDatabase();

// Takes the data folder (the writable directory) for this game until dm_close: false, with a
// line for a parent in `why`, when another game plays on it now. Then this game must not
// open the store: two games writing one child's coins lose a journey.
bool dm_claimDataFolder(std::string& why);
void dm_releaseDataFolder();

// A write another program's lock kept out (after a second of waiting) is kept in memory,
// read back as written and written again with the next write or a retry; the game retries
// every few seconds. True while any is kept.
void dm_retryUnsavedWrites();
bool dm_hasUnsavedWrites();
// Called each time a statement finds the file locked by another program (for tests).
void dm_setBusyObserver(std::function<void()> observer);

// Closes the store if it is open; does nothing otherwise. Kept writes are tried a last time.
void dm_exit();

// The same as dm_exit, and lets go of the data folder, for tests that reopen the store or
// start afresh (the game itself keeps the store open until the process ends).
void dm_close();
