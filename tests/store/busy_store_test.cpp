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

// Another process that takes the store's write lock and lets go when told to: here, once the
// game has waited for it a given number of times (each wait is 10 ms of the store's own), so
// the lock is held for as long as that without the test looking at any clock.
class LockInAnotherProcess {
public:
  LockInAnotherProcess(const std::filesystem::path& store, int waitsHeld) : waitsHeld_(waitsHeld) {
    if (pipe(locked_) != 0 || pipe(release_) != 0) ADD_FAILURE() << "no pipes";
    child_ = fork();
    if (child_ == 0) {
      sqlite3* db = nullptr;
      if (sqlite3_open(store.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) != SQLITE_OK)
        _exit(1);
      char byte = 'l';
      if (write(locked_[1], &byte, 1) != 1 || read(release_[0], &byte, 1) != 1) _exit(2);
      sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
      _exit(0);
    }
    char byte = 0;
    if (child_ < 0 || read(locked_[0], &byte, 1) != 1) ADD_FAILURE() << "the lock was not taken";
    dm_setBusyObserver([this] {
      if (++waits_ == waitsHeld_) letGo();
    });
  }
  ~LockInAnotherProcess() {
    dm_setBusyObserver({});
    letGo();
    for (int end : {locked_[0], locked_[1], release_[0], release_[1]}) close(end);
  }
  LockInAnotherProcess(const LockInAnotherProcess&) = delete;
  LockInAnotherProcess& operator=(const LockInAnotherProcess&) = delete;

  // Lets go (if not yet) and says whether the other process ended well.
  bool letGo() {
    if (child_ <= 0) return false;
    if (write(release_[1], "r", 1) != 1) ADD_FAILURE() << "cannot tell the lock";
    int status = 0;
    const bool ended = waitpid(child_, &status, 0) == child_;
    child_ = 0;
    ended_ = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ended_;
  }
  int waits() const { return waits_; }
  bool endedWell() const { return ended_; }

private:
  int locked_[2] = {-1, -1}, release_[2] = {-1, -1};
  pid_t child_ = -1;
  int waitsHeld_;
  int waits_ = 0;
  bool ended_ = false;
};

// Another program holds the store's write lock as the game starts or while it pays a journey's
// coins, and lets go a moment later (up to about 50 ms): the game waits, reads the list of
// children whole, and the write lands at once, not kept for later: no coin is lost.
TEST_F(BusyStoreTest, AShortLockAtTheStartOrDuringAWriteIsWaitedForAndEveryCoinLands) {
  struct Case {
    const char* moment;
    bool duringStart;
    int waitsHeld;
  };
  const Case cases[] = {{"the start, a moment", true, 1},
                        {"the start, about 50 ms", true, 5},
                        {"a coin write, about 50 ms", false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    dm_close();
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
    dm_init();
    ASSERT_TRUE(profiles::add());
    dm_write("money", 100);
    if (c.duringStart) dm_close();
    logged.clear();
    int waits = 0;
    {
      LockInAnotherProcess other(storePath(), c.waitsHeld);
      if (c.duringStart) {
        dm_init();
        EXPECT_EQ(profiles::children().size(), 2u);
      }
      dm_write("money", 665);
      waits = other.waits();
      EXPECT_TRUE(other.letGo() || other.endedWell());
    }
    EXPECT_GE(waits, c.waitsHeld) << "the game met the lock";
    EXPECT_FALSE(dm_hasUnsavedWrites()) << "the write went out while the game waited";
    EXPECT_EQ(queryFile("select value from varb where key='money'"), (Rows{{"665"}}));
    EXPECT_THAT(logged.lines(), testing::Not(testing::Contains(testing::HasSubstr("err:"))));
    EXPECT_THAT(logged.lines(),
                testing::Not(testing::Contains(testing::HasSubstr("cannot be read"))));
  }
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
