// Another program on the same saved progress: a second game, a report being read, a backup
// being copied. A short lock is waited for, a longer one keeps the write in memory until it
// goes out, and a second game is told that the folder is taken.

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include "store/profiles.hpp"
#include "store_fixture.hpp"

namespace {

using BusyStoreTest = StoreTest;
using Rows = std::vector<std::vector<std::string>>;

// A second connection that holds the store's write lock until it is let go.
class LockHolder {
public:
  explicit LockHolder(const std::filesystem::path& store) {
    EXPECT_EQ(sqlite3_open(store.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() { letGo(); }
  void letGo() {
    if (!db_) return;
    sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

private:
  sqlite3* db_ = nullptr;
};

TEST_F(BusyStoreTest, AWriteTheLockKeepsOutIsKeptReadBackAndWrittenOnceItIsFree) {
  dm_init();
  dm_write("money", 100);
  {
    LockHolder other(storePath());
    logged.clear();
    dm_write("money", 665);
    EXPECT_TRUE(logged.contains("err:database is locked when dm_write(money,665)"));
    EXPECT_TRUE(logged.contains("the write of money is kept and written again"));
    // The game goes on with what it wrote: the next coins add to 665, not to 100.
    EXPECT_EQ(dm_readint("money"), 665);
    EXPECT_TRUE(dm_hasUnsavedWrites());
    dm_retryUnsavedWrites(); // still held: nothing is lost, nothing waits
    EXPECT_TRUE(dm_hasUnsavedWrites());
    other.letGo();
    EXPECT_EQ(queryFile("select value from varb where key='money'"), (Rows{{"100"}}));
    dm_retryUnsavedWrites();
  }
  EXPECT_FALSE(dm_hasUnsavedWrites());
  EXPECT_EQ(queryFile("select value from varb where key='money'"), (Rows{{"665"}}));
  EXPECT_TRUE(logged.contains("the 1 write(s) kept while dataset.dat was busy are saved now"));
}

TEST_F(BusyStoreTest, KeptWritesGoOutWithTheNextWriteAndWhenTheStoreCloses) {
  dm_init();
  {
    LockHolder other(storePath());
    dm_write("money", 40);
    dm_write("trainKind", 1);
    other.letGo();
    dm_write("bagFirst", 1);
  }
  EXPECT_EQ(queryFile("select key,value from varb order by key"),
            (Rows{{"bagFirst", "1"}, {"money", "40"}, {"trainKind", "1"}}));
  {
    LockHolder other(storePath());
    dm_write("money", 90);
    other.letGo();
  }
  dm_close();
  EXPECT_EQ(queryFile("select value from varb where key='money'"), (Rows{{"90"}}));
}

// Another program holds the store's write lock as the game starts, and lets go a moment
// later (here: when the game first finds it locked): the game waits, reads the list of
// children whole, and every write lands.
TEST_F(BusyStoreTest, AStartDuringAShortLockWaitsAndReadsEveryChild) {
  dm_init();
  ASSERT_TRUE(profiles::add());
  dm_close();
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(storePath().c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(1);
    char byte = 'l';
    if (write(locked[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1) _exit(2);
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(locked[0], &byte, 1), 1);
  int waits = 0;
  auto letGo = [&] {
    if (waits++ == 0 && write(release[1], "r", 1) != 1) ADD_FAILURE() << "cannot tell the lock";
  };
  dm_setBusyObserver(letGo);
  logged.clear();
  dm_init();
  EXPECT_EQ(profiles::children().size(), 2u);
  dm_write("money", 5);
  dm_setBusyObserver({});
  if (waits == 0) {
    ASSERT_EQ(write(release[1], "r", 1), 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GE(waits, 1) << "the start met the lock";
  EXPECT_EQ(dm_readint("money"), 5);
  EXPECT_FALSE(dm_hasUnsavedWrites());
  EXPECT_THAT(logged.lines(), testing::Not(testing::Contains(testing::HasSubstr("err:"))));
  EXPECT_THAT(logged.lines(),
              testing::Not(testing::Contains(testing::HasSubstr("cannot be read"))));
  for (int end : {locked[0], locked[1], release[0], release[1]}) close(end);
}

// One game per data folder: a second process is refused while the first plays, and plays once
// the first has let go.
TEST_F(BusyStoreTest, ASecondGameCannotClaimTheFolderUntilTheFirstLetsGo) {
  std::string why;
  ASSERT_TRUE(dm_claimDataFolder(why));
  EXPECT_TRUE(dm_claimDataFolder(why)) << "the game that holds it may claim it again";
  auto claimInAnotherProcess = [] {
    int said[2];
    if (pipe(said) != 0) return std::string("no pipe");
    const pid_t child = fork();
    if (child == 0) {
      std::string reason;
      const std::string answer = dm_claimDataFolder(reason) ? "claimed" : reason;
      if (write(said[1], answer.data(), answer.size()) < 0) _exit(2);
      _exit(0);
    }
    close(said[1]);
    std::string answer;
    char chunk[256];
    for (ssize_t n; (n = read(said[0], chunk, sizeof chunk)) > 0;)
      answer.append(chunk, static_cast<size_t>(n));
    close(said[0]);
    waitpid(child, nullptr, 0);
    return answer;
  };
  EXPECT_THAT(claimInAnotherProcess(),
              testing::StartsWith("another game is already playing on the saved progress in " +
                                  dataDir().string() + " (process " + std::to_string(getpid())));
  dm_close();
  EXPECT_EQ(claimInAnotherProcess(), "claimed");
}

} // namespace
