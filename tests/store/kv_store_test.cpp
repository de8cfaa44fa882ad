/*
 * Drives the key-value store through its dm_ functions on real files and checks each outcome from
 * several sides: what the game reads back, what a separate connection finds on disk, and what was
 * logged. A test typically prepares or spoils the file while the store is closed, calls dm_init,
 * writes, and reopens to see that the value lasted. StoreTest supplies the temporary data folder,
 * the captured log and the settable clock that the tests share. Dropping privileges, limiting file
 * sizes and ending the game happen in child processes, so the test runner itself is not affected.
 */
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.hpp"

namespace {

using KvStoreTest = StoreTest;

TEST_F(KvStoreTest, FirstRunCreatesTheFileWithItsOneTable) {
  // Stops the test if a store is already there, since everything below would then describe an old
  // file instead of a first run.
  ASSERT_FALSE(std::filesystem::exists(storePath()));
  dm_init();
  EXPECT_TRUE(std::filesystem::is_regular_file(storePath()));
  EXPECT_EQ(dm_documentdir, dataDir().string());
  // SQLite keeps the creating statement, minus its "if not exists".
  EXPECT_EQ(queryFile("select type, name, sql from sqlite_master where type='table'"),
            (std::vector<std::vector<std::string>>{
                {"table", "varb", "CREATE TABLE varb(key text primary key,value text)"}}));
  EXPECT_TRUE(queryFile("select * from varb").empty());
  EXPECT_EQ(dm_read("money"), "");
  EXPECT_EQ(dm_readint("money"), 0);
  // A first run is normal and logs nothing, unlike a file that exists but lacks the table, which
  // is reported when it is mended.
  EXPECT_TRUE(logged.lines().empty());
}

TEST_F(KvStoreTest, MissingDataDirectoriesAreCreated) {
  // The second path lacks three levels at once, so making just the last folder would not be
  // enough.
  for (const char* sub : {"fresh", "several/levels/deep"}) {
    SCOPED_TRACE(sub);
    const auto dir = dataDir() / sub;
    useDataDir(dir);
    dm_init();
    dm_write("money", 5);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "dataset.dat"));
    EXPECT_EQ(dm_readint("money"), 5);
    // The store is closed before the next turn, so that dm_init opens the new folder and not the
    // one already in use.
    dm_close();
  }
}

TEST_F(KvStoreTest, RewritingAKeyLeavesOneRowWithTheLatestValueOnDisk) {
  dm_init();
  dm_write("money", "150");
  // The second value is shorter than the first and negative, so a sum, a leftover digit or a
  // second row would show in the query below.
  dm_write("money", "-20");
  dm_write("trainKind", 2);
  // Read through another connection while the game still holds the store: both writes are
  // committed.
  EXPECT_EQ(queryFile("select key, value from varb order by key"),
            (std::vector<std::vector<std::string>>{{"money", "-20"}, {"trainKind", "2"}}));
  EXPECT_EQ(dm_read("money"), "-20");
}

TEST_F(KvStoreTest, IntegersAreStoredAsTheirDecimalText) {
  struct Case {
    int value;
    const char* stored;
  };
  // The two limits matter most: INT_MIN has no positive counterpart in an int, so a conversion
  // that negates first would overflow on it.
  const Case cases[] = {
      {150, "150"}, {-3, "-3"}, {0, "0"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  dm_init();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    dm_write("money", c.value);
    EXPECT_EQ(queryFile("select value from varb where key='money'"),
              (std::vector<std::vector<std::string>>{{c.stored}}));
    EXPECT_EQ(dm_readint("money"), c.value);
  }
}

TEST_F(KvStoreTest, IntegerReadsTakeTheLeadingNumberLikeAtoi) {
  struct Case {
    const char* stored;
    int expected;
  };
  // Leading blanks and one sign are accepted and reading stops at the first other character:
  // "12abc" gives 12 and "3.9" gives 3, but "- 5" gives 0 because a blank follows the sign.
  // Numbers out of range are held at the nearest limit, where the C function promises nothing.
  const Case cases[] = {
      {"150", 150},
      {"-3", -3},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"  42", 42},
      {"\t\n-8x", -8},
      {"+7", 7},
      {"- 5", 0},
      {"007", 7},
      {"3.9", 3},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  dm_init();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    dm_write("value", c.stored);
    EXPECT_EQ(dm_readint("value"), c.expected);
  }
  // A missing key reads as 0, just like a stored "0" or "abc", so a caller that must tell them
  // apart needs dm_read.
  EXPECT_EQ(dm_readint("never written"), 0);
}

TEST_F(KvStoreTest, AnyTextIsStoredAndReadBackUnchanged) {
  // These would break SQL put together by pasting text, a printf call that took them as its
  // format, or a buffer of fixed size. Each serves as a key as well as a value, so both ways into
  // the statement are tried.
  const std::string texts[] = {
      "it's",     "\"quoted\"", "'); drop table varb; --",
      "游戏结束", "%s%d%n",     std::string(5000, 'k'), // longer than any fixed buffer would hold
  };
  dm_init();
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    dm_write(text, text + "!");
    EXPECT_EQ(dm_read(text), text + "!");
  }
  // One row for each text shows that no two keys were merged or cut to the same text, and that the
  // table outlived the text that tries to drop it.
  EXPECT_EQ(queryFile("select count(*) from varb"),
            (std::vector<std::vector<std::string>>{{std::to_string(std::size(texts))}}));
  EXPECT_EQ(queryFile("select value from varb where key='it''s'"),
            (std::vector<std::vector<std::string>>{{"it's!"}}));
  EXPECT_TRUE(logged.lines().empty());
}

// A path of n folders of 100 letters each under the temporary data directory.
std::filesystem::path deepPath(const std::filesystem::path& base, int folders) {
  auto dir = base;
  // Each level adds 101 bytes with its separator, so 4 folders add 404 and 15 add 1515, while
  // every name stays below the usual limit of 255 bytes. The letter moves on with the level, which
  // keeps the names plain up to 26 folders.
  for (int level = 0; level < folders; ++level)
    dir /= std::string(100, static_cast<char>('a' + level));
  return dir;
}

TEST_F(KvStoreTest, ALongDataDirectoryPathIsKeptWhole) {
  // More than 400 bytes is too long for a buffer of 256, yet still a path that the system and
  // SQLite accept.
  const auto dir = deepPath(dataDir(), 4);
  useDataDir(dir);
  dm_init();
  dm_write("money", 42);
  EXPECT_EQ(dm_documentdir, dir.string());
  EXPECT_EQ(dm_readint("money"), 42);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "dataset.dat"));
}

using Rows = std::vector<std::vector<std::string>>;

// Compared letter for letter with what SQLite keeps, so even a changed space in the game's
// creating statement makes the tests that use it fail.
const Rows kFreshSchema = {{"table", "varb", "CREATE TABLE varb(key text primary key,value text)"}};

// Files moved aside next to the store, by name.
std::vector<std::string> filesAside(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".unreadable-") != std::string::npos) names.push_back(name);
  }
  // A directory is listed in no particular order, and the callers compare the result with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// A first start killed before its table was made leaves an empty file; a database may also
// lack the table. Both get exactly the table a first run makes, and save from then on.
TEST_F(KvStoreTest, AFileWithoutTheTableGetsItAndSavesAgain) {
  // The function gets the fixture as an argument, so the table's lambdas need no captures. The
  // last field lists the tables that must still be there after varb has been added.
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> makeFile;
    Rows otherTables;
  };
  const Case cases[] = {
      {"an empty file", [](StoreTest& t) { std::ofstream(t.storePath(), std::ios::binary); }, {}},
      {"a database with another table",
       [](StoreTest& t) {
         t.execOnFile("create table other(a text); insert into other values('x')");
       },
       {{"other"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store left by the previous case is removed, or the second case would add its table to a
    // database that already has varb.
    std::filesystem::remove(storePath());
    c.makeFile(*this);
    logged.clear();

    dm_init();
    EXPECT_EQ(logged.count("had no table varb"), 1u);
    EXPECT_EQ(dm_readint("money"), 0);
    dm_write("money", 150);
    // The log is not cleared here, so the counts below cover both openings: a second mending would
    // raise the count to 2.
    reopen();
    EXPECT_EQ(dm_readint("money"), 150);
    EXPECT_EQ(logged.count("when dm_write("), 0u);
    EXPECT_EQ(logged.count("had no table varb"), 1u) << "mended once, then opened as it is";
    EXPECT_EQ(queryFile("select type, name, sql from sqlite_master where name='varb'"),
              kFreshSchema);
    EXPECT_EQ(queryFile("select name from sqlite_master where name<>'varb' and type='table'"),
              c.otherTables);
    EXPECT_TRUE(filesAside(dataDir()).empty());
    dm_close();
  }
}

// A store of several pages in the test's data directory, for the test to spoil.
void writeManyKeys() {
  dm_init();
  // About 300 rows of more than 40 bytes each come to over 12000 bytes, more than one page of 4096
  // holds, so the table has to spread over several pages.
  for (int i = 0; i < 300; ++i) dm_write("key" + std::to_string(i), std::string(40, 'v'));
  // Closing finishes the file and lets go of it before the callers overwrite bytes behind SQLite's
  // back.
  dm_close();
}

void overwriteBytes(const std::filesystem::path& path, std::streamoff at, const std::string& with) {
  // Opening for both reading and writing keeps the existing contents and changes them in place.
  // Opening for writing alone would empty the file first. This mode does not create a missing
  // file, so the store must exist already.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(at);
  file << with;
}

// A file that cannot be the store is never deleted: it is kept under a name that says what it
// is and when it was found, and a fresh store takes its place, so the game saves again.
TEST_F(KvStoreTest, AFileThatCannotBeTheStoreIsKeptAsideAndAFreshStoreMade) {
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> makeFile;
    const char* reason;
  };
  const Case cases[] = {
      {"not a database",
       [](StoreTest& t) {
         std::ofstream(t.storePath(), std::ios::binary)
             << std::string(2048, 'x') << "a child's drawing, not a save file";
       },
       "file is not a database"},
      {"the table's pages overwritten",
       [](StoreTest& t) {
         writeManyKeys();
         // Starts 8 bytes into the second page, so the page keeps the first part of its header,
         // and 3000 bytes end before the page does. The damage is therefore inside the table and
         // not in the file's header.
         overwriteBytes(t.storePath(), 4096 + 8, std::string(3000, '\x7f'));
       },
       "malformed"},
      {"the schema overwritten",
       [](StoreTest& t) {
         writeManyKeys();
         // The first 100 bytes are the database header and stay as they were, so the file still
         // passes for a database and the trouble shows when the schema is read.
         overwriteBytes(t.storePath(), 100, std::string(400, '\x01'));
       },
       "malformed"},
      {"a varb with other columns",
       [](StoreTest& t) { t.execOnFile("create table varb(name text, amount integer)"); },
       "no such column: value"},
      {"a varb that is a view",
       [](StoreTest& t) { t.execOnFile("create view varb as select 'money' as key, 5 as value"); },
       "varb is a view, not a table"},
      // Stores that read well but would lose every coin the child earns.
      {"a varb with a column that must be filled",
       [](StoreTest& t) {
         // The row already there reads as 9, but an insert that gives just a key and a value
         // leaves owner empty and is refused.
         t.execOnFile("create table varb(key text primary key,value text,owner text not null);"
                      "insert into varb values('money','9','x')");
       },
       "a test write to varb fails: NOT NULL constraint failed: varb.owner"},
      {"a varb that checks its values",
       [](StoreTest& t) {
         t.execOnFile("create table varb(key text primary key,value text check(value<>'0'))");
       },
       "a test write to varb fails: CHECK constraint failed"},
      {"a trigger that refuses inserts",
       [](StoreTest& t) {
         t.execOnFile("create table varb(key text primary key,value text);"
                      "create trigger refuse before insert on varb begin "
                      "select raise(abort, 'inserts refused'); end");
       },
       "a test write to varb fails: inserts refused"},
      {"a trigger that silently drops inserts",
       [](StoreTest& t) {
         // Ignoring skips the row without reporting an error, so the insert seems to succeed.
         // Reading the row back is what shows that it was not kept.
         t.execOnFile("create table varb(key text primary key,value text);"
                      "create trigger drop_them before insert on varb begin "
                      "select raise(ignore); end");
       },
       "a test write to varb is not kept"},
  };
  const std::string aside = "dataset.dat.unreadable-20261223T101500";
  // The name expected above contains this moment, so the clock has to stand still before dm_init
  // moves anything.
  fixSeconds(1798020900); // 2026-12-23 10:15:00 UTC
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole folder is emptied, not just the store: with the same fixed second, a file left
    // from the previous case would push the next one to a name ending in -2.
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directory(dataDir());
    c.makeFile(*this);
    // Taken after the damage and before dm_init, so the comparison below covers every byte of the
    // file as the game found it.
    const std::string before = fileContents(storePath());
    logged.clear();

    dm_init();
    // Stops here when the name is wrong, because the next check reads the file under that name.
    ASSERT_EQ(filesAside(dataDir()), std::vector<std::string>{aside});
    EXPECT_EQ(fileContents(dataDir() / aside), before) << "kept exactly as it was found";
    EXPECT_EQ(logged.lines().size(), 1u);
    EXPECT_EQ(logged.count("the saved progress in " + storePath().string() + " cannot be read"),
              1u);
    EXPECT_EQ(logged.count("it is kept as " + (dataDir() / aside).string()), 1u);
    EXPECT_EQ(logged.count(c.reason), 1u) << "the line says why: " << logged.lines().front();
    EXPECT_EQ(queryFile("select type, name, sql from sqlite_master where type='table'"),
              kFreshSchema);
    EXPECT_EQ(dm_readint("money"), 0);
    dm_write("money", 150);
    reopen();
    EXPECT_EQ(dm_readint("money"), 150);
    EXPECT_EQ(logged.lines().size(), 1u) << "the fresh store opens without a word";
    dm_close();
  }
}

// Two broken files found in the same second both survive.
TEST_F(KvStoreTest, FilesMovedAsideNeverReplaceEachOther) {
  // Both files are found at the same fixed second, so the time alone cannot tell their names
  // apart.
  fixSeconds(1798020900);
  const auto breakStore = [this](char fill) {
    std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << std::string(1024, fill);
  };
  breakStore('a');
  dm_init();
  dm_write("money", 5);
  dm_close();
  breakStore('b');
  dm_init();
  // The 5 written to the first fresh store went aside with nothing: its file was overwritten by
  // the second broken one, so the new store starts from 0.
  EXPECT_EQ(dm_readint("money"), 0);
  dm_write("money", 7);
  EXPECT_EQ(dm_readint("money"), 7);
  dm_close();

  const std::string first = "dataset.dat.unreadable-20261223T101500";
  EXPECT_EQ(filesAside(dataDir()), (std::vector<std::string>{first, first + "-2"}));
  EXPECT_EQ(fileContents(dataDir() / first), std::string(1024, 'a'));
  EXPECT_EQ(fileContents(dataDir() / (first + "-2")), std::string(1024, 'b'));
  // SQLite takes a journal lying beside a store as that store's own and may roll it back into the
  // file, so one left from the broken file could spoil the fresh one.
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "dataset.dat-journal"));
}

// Stores the game can use, even ones it did not make itself, open exactly as they are.
TEST_F(KvStoreTest, AUsableStoreOpensUnchanged) {
  struct Case {
    const char* name;
    const char* sql;
  };
  // None of these needs mending: key and value can be read and written in each, and the extra
  // column may stay empty. That is the difference from the refused shapes above.
  const Case cases[] = {
      {"the game's own store",
       "create table varb(key text primary key,value text); insert into varb values('money','9')"},
      {"a varb with an extra column",
       "create table varb(key text primary key,value text,note text);"
       "insert into varb values('money','9','kept')"},
      {"a varb without a primary key",
       "create table varb(key text,value text); insert into varb values('money','9')"},
      {"other tables beside varb",
       "create table varb(key text primary key,value text); create table extra(a);"
       "insert into varb values('money','9')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(storePath());
    execOnFile(c.sql);
    const std::string before = fileContents(storePath());
    logged.clear();
    dm_init();
    EXPECT_EQ(dm_readint("money"), 9);
    dm_close();
    // Comparing bytes is stricter than comparing rows. SQLite counts committed changes in the
    // file's header, so a trial row that was committed and then deleted would still show here.
    EXPECT_EQ(fileContents(storePath()), before);
    EXPECT_TRUE(logged.lines().empty());
    EXPECT_TRUE(filesAside(dataDir()).empty());
  }
}

// Inserts refused by the database, in each of the ways SQLite can abandon a statement.
TEST_F(KvStoreTest, AFailedInsertKeepsTheOldValue) {
  // They differ in what they undo: abort takes back the current statement, fail keeps what that
  // statement had already changed, and rollback ends the whole transaction. The old value must
  // survive all three.
  for (const char* raise : {"abort", "fail", "rollback"}) {
    SCOPED_TRACE(raise);
    std::filesystem::remove(storePath());
    dm_init();
    dm_write("money", 150);
    // Refused while the game runs: a store that refuses writes at the start is moved aside.
    execOnFile(std::string("create trigger refuse before insert on varb begin select raise(") +
               raise + ", 'inserts refused'); end");
    logged.clear();

    dm_write("money", 999);
    dm_write("trainKind", 1);
    EXPECT_TRUE(logged.contains("err:inserts refused when dm_write(money,999)"));
    EXPECT_TRUE(logged.contains("err:inserts refused when dm_write(trainKind,1)"));
    // The refused write must leave the earlier row alone. If the old row were deleted in a step of
    // its own before the insert, the 150 would be gone.
    EXPECT_EQ(dm_readint("money"), 150);
    EXPECT_EQ(dm_read("trainKind"), "");
    EXPECT_EQ(queryFile("select key, value from varb"),
              (std::vector<std::vector<std::string>>{{"money", "150"}}));

    // Once the database accepts inserts again, writes go through as before.
    execOnFile("drop trigger refuse");
    // Also shows that the connection is still usable after each kind of refusal, with no
    // half-finished transaction in the way.
    dm_write("money", 999);
    EXPECT_EQ(dm_readint("money"), 999);
    dm_close();
  }
}

TEST_F(KvStoreTest, AClosedStoreReadsEmptyAndLogsWrites) {
  // No dm_init has run in this test yet, so reads fall back to an empty text and 0, and the write
  // is logged with its key and value.
  EXPECT_EQ(dm_read("money"), "");
  EXPECT_EQ(dm_readint("money"), 0);
  dm_write("money", 5);
  EXPECT_TRUE(logged.contains("err:the store is not open when dm_write(money,5)"));
  dm_init();
  dm_exit();
  dm_exit(); // closing twice is harmless
  EXPECT_EQ(dm_read("money"), "");
}

TEST_F(KvStoreTest, TheTextHooksLeaveTextsUnchanged) {
  for (const std::string text : {"", "money", "it's 游戏"}) {
    EXPECT_EQ(dm_encrypt(text), text);
    // The target starts with text in it, so a hook that appended, or did nothing for an empty
    // text, would be noticed.
    std::string copy = "old contents";
    dm_decrypt(text, copy);
    EXPECT_EQ(copy, text);
  }
}

// The saved progress stays readable when the folder is locked; only the writes are refused.
TEST_F(KvStoreTest, AReadOnlyDataDirectoryKeepsTheSavedProgressReadable) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  dm_init();
  dm_write("money", 150);
  dm_close();
  // The folder loses its write permission, not the file. SQLite must create a journal beside the
  // store before it changes anything, so that is enough to refuse writes while reads go on.
  std::filesystem::permissions(dataDir(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  logged.clear();
  dm_init();
  EXPECT_TRUE(logged.contains("cannot be written"));
  EXPECT_EQ(dm_readint("money"), 150);
  dm_write("money", 10);
  EXPECT_TRUE(logged.contains("when dm_write(money,10)"));
  EXPECT_EQ(dm_readint("money"), 150);
  dm_close();
  // Permission is given back so that the temporary folder can be emptied and removed.
  std::filesystem::permissions(dataDir(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

// Runs the body in a child process as an ordinary user, since permissions do not bind the
// superuser the suite may run as. The body returns what went wrong, one line each.
void runUnprivileged(const std::filesystem::path& dir, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  // When run by the superuser, the folder is handed to the ordinary user, and its parent is opened
  // for passing through. Without the second step that user could not reach a folder it owns.
  if (geteuid() == 0) {
    std::filesystem::permissions(dir.parent_path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because a process that has given up the superuser's id may no
    // longer change its group. Status 10 tells this failure apart from a failed check, which gives
    // 1.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(10);
    const std::string failures = body();
    chmod(dir.c_str(), 0755); // so the fixture can clean up
    // Failures recorded by the test framework in the child would stay in its copy of the memory,
    // so they are printed and the exit status carries the verdict.
    if (!failures.empty()) fprintf(stderr, "%s", failures.c_str());
    // Leaves at once, without running destructors or exit handlers, so the child does not clean up
    // the fixture that the parent is still using.
    _exit(failures.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the lines above";
}

// A folder that cannot be written (a locked-down tablet, a full backup restore): writes say
// why, nothing the child had is touched, and nothing is moved or deleted.
TEST_F(KvStoreTest, ALockedDataDirectoryNamesTheRealCauseAndTouchesNothing) {
  const auto locked = dataDir() / "locked";
  std::filesystem::create_directory(locked);
  runUnprivileged(locked, [&] {
    std::string failures;
    // Collects failures as text instead of using the test macros, since this body runs in the
    // child and its result must be handed back as a string.
    const auto expect = [&](bool ok, const std::string& what) {
      if (!ok) failures += what + "\n";
    };
    const auto logLines = [&] {
      std::string all;
      for (const auto& line : logged.lines()) all += "  logged: " + line + "\n";
      return all;
    };
    useDataDir(locked);
    const auto store = locked / "dataset.dat";

    // The coins are saved while the folder can still be written, so there is something to keep
    // once it is locked.
    dm_init();
    dm_write("money", 150);
    dm_close();
    chmod(locked.c_str(), 0555);
    logged.clear();
    dm_init();
    dm_write("money", 10);
    expect(logged.contains("err:attempt to write a readonly database (the data directory cannot "
                           "be written, so the journal cannot be created) when dm_write(money,10)"),
           "the write names the locked folder\n" + logLines());
    expect(!logged.contains("UNIQUE"), "no misleading constraint error\n" + logLines());
    expect(dm_readint("money") == 150, "the money is still there");
    dm_close();

    const std::string drawing(2048, 'x');
    // The folder is opened just long enough to replace the store with something unreadable, then
    // locked again, so dm_init can neither rename the file nor make a new one.
    chmod(locked.c_str(), 0755);
    std::ofstream(store, std::ios::binary | std::ios::trunc) << drawing;
    chmod(locked.c_str(), 0555);
    logged.clear();
    dm_init();
    expect(logged.contains("nor moved aside"),
           "an unreadable file that cannot be moved\n" + logLines());
    expect(dm_readint("money") == 0, "plays as a first run");
    dm_close();
    expect(fileContents(store) == drawing, "the unreadable file is left as it was");
    expect(filesAside(locked).empty(), "nothing moved");

    chmod(locked.c_str(), 0755);
    // Opening with truncation and writing nothing leaves a file of length 0, the same state as a
    // first start that was cut off early, but here in a folder where it cannot be mended.
    std::ofstream(store, std::ios::binary | std::ios::trunc);
    chmod(locked.c_str(), 0555);
    logged.clear();
    dm_init();
    expect(logged.contains("has no table varb and it cannot be made"),
           "an empty file in a locked folder\n" + logLines());
    dm_close();
    expect(std::filesystem::file_size(store) == 0, "the empty file is left as it was");
    return failures;
  });
}

// A child ended by a signal does not count: the game has to exit by itself with a status other
// than 0.
bool exitedWithFailure(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST_F(KvStoreTest, AStoreThatCannotBeOpenedEndsTheGameWithAFailureStatus) {
  // In this style the child starts the test program again and runs this test from the top to the
  // statement under test, instead of going on from a copy of the running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> prepare;
    // This goes into a regular expression, which is why parentheses in the table are escaped.
    // Where the wording is left to the system, ".*" accepts any.
    const char* why; // what the first line says is wrong
  };
  const Case cases[] = {
      {"the data directory cannot be made (a file is in the way)",
       [](StoreTest& t) {
         // No folder can be made below a plain file, so creating the data directory fails whoever
         // runs the test, the superuser included.
         std::ofstream(t.dataDir() / "blocker") << "x";
         t.useDataDir(t.dataDir() / "blocker" / "data");
       },
       ".*"},
      {"dataset.dat is a folder",
       [](StoreTest& t) { std::filesystem::create_directory(t.storePath()); },
       "dataset.dat is a directory, not a file"},
      {"dataset.dat is a link to nothing",
       [](StoreTest& t) { std::filesystem::create_symlink(t.dataDir() / "gone", t.storePath()); },
       "dataset.dat is a symbolic link to nothing \\(its target does not exist\\)"},
      {"dataset.dat is a link that loops",
       [](StoreTest& t) { std::filesystem::create_symlink(t.storePath(), t.storePath()); },
       "dataset.dat is a symbolic link that loops"},
      {"dataset.dat is a FIFO",
       [](StoreTest& t) { ASSERT_EQ(mkfifo(t.storePath().c_str(), 0644), 0); },
       "dataset.dat is a named pipe \\(FIFO\\), not a file"},
      {"a path longer than SQLite accepts (1500 bytes)",
       [](StoreTest& t) { t.useDataDir(deepPath(t.dataDir(), 15)); }, ".*"},
  };
  // Each child runs this test afresh in a new process and ends inside dm_init, before it can
  // remove its own data folder: it makes that folder inside this one's, which goes at the end.
  const std::filesystem::path children = dataDir() / "children";
  std::filesystem::create_directories(children);
  const char* tmpdir = std::getenv("TMPDIR");
  // The value is copied before the variable is set, because the pointer from getenv may no longer
  // hold the old text afterwards.
  const std::string savedTmpdir = tmpdir ? tmpdir : "";
  setenv("TMPDIR", children.c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left a folder, a link or a pipe under this name. A link is
    // removed itself, without following it, so even the looping one goes.
    std::filesystem::remove_all(storePath());
    c.prepare(*this);
    // The expected text is matched against the child's error output, so the log is sent there
    // before dm_init. The pattern spans two lines: the reason first, then the closing message.
    EXPECT_EXIT(
        {
          engine::setLogToStderr(true);
          dm_init();
        },
        exitedWithFailure,
        std::string("cannot open the saved progress .*: ") + c.why +
            "\n.*error on db\\.\\. impossible!!!");
    // Two of the cases point the game to another folder, and the next case needs storePath to lie
    // in this test's own folder again.
    useDataDir(dataDir());
  }
  if (tmpdir)
    setenv("TMPDIR", savedTmpdir.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// A limit on file sizes (a parent's shell, a service manager) makes a big write fail: the
// game logs it and keeps the coins, instead of being ended by the signal without a word.
TEST_F(KvStoreTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheGame) {
  dm_init();
  dm_write("money", 150);
  const auto size = static_cast<rlim_t>(std::filesystem::file_size(storePath()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child starts from the default action, which ends the process, so surviving the big write
    // depends on what the game sets up when it closes and opens the store again.
    std::signal(SIGXFSZ, SIG_DFL);
    dm_close();
    dm_init();
    // 512 bytes of room is less than one page of 4096, so the file cannot grow by even a page,
    // while the text needs 16 pages' worth of space. The limit is set in the child alone, because
    // a lowered hard limit cannot be raised again by an ordinary user.
    const rlimit limit{size + 512, size + 512};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    dm_write("drawing", std::string(64 * 1024, 'x'));
    const bool logged_ = logged.contains("when dm_write(drawing,");
    const bool kept = dm_readint("money") == 150;
    // The captured log and the reopened store exist in the child's memory, so both findings are
    // reduced to one exit status for the parent to check.
    _exit(logged_ && kept ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the write is logged and the money kept (status " << status << ")";
}

} // namespace
