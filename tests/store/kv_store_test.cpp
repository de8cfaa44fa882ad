#include <climits>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.hpp"

namespace {

std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

using KvStoreTest = StoreTest;

TEST_F(KvStoreTest, FirstRunCreatesTheFileWithItsOneTable) {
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
  EXPECT_TRUE(logged.lines().empty());
}

TEST_F(KvStoreTest, MissingDataDirectoriesAreCreated) {
  for (const char* sub : {"fresh", "several/levels/deep"}) {
    SCOPED_TRACE(sub);
    const auto dir = dataDir() / sub;
    useDataDir(dir);
    dm_init();
    dm_write("money", 5);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "dataset.dat"));
    EXPECT_EQ(dm_readint("money"), 5);
    dm_close();
  }
}

TEST_F(KvStoreTest, RewritingAKeyLeavesOneRowWithTheLatestValueOnDisk) {
  dm_init();
  dm_write("money", "150");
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
  EXPECT_EQ(dm_readint("never written"), 0);
}

TEST_F(KvStoreTest, AnyTextIsStoredAndReadBackUnchanged) {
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
  EXPECT_EQ(queryFile("select count(*) from varb"),
            (std::vector<std::vector<std::string>>{{std::to_string(std::size(texts))}}));
  EXPECT_EQ(queryFile("select value from varb where key='it''s'"),
            (std::vector<std::vector<std::string>>{{"it's!"}}));
  EXPECT_TRUE(logged.lines().empty());
}

// A path of n folders of 100 letters each under the temporary data directory.
std::filesystem::path deepPath(const std::filesystem::path& base, int folders) {
  auto dir = base;
  for (int level = 0; level < folders; ++level)
    dir /= std::string(100, static_cast<char>('a' + level));
  return dir;
}

TEST_F(KvStoreTest, ALongDataDirectoryPathIsKeptWhole) {
  const auto dir = deepPath(dataDir(), 4);
  useDataDir(dir);
  dm_init();
  dm_write("money", 42);
  EXPECT_EQ(dm_documentdir, dir.string());
  EXPECT_EQ(dm_readint("money"), 42);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "dataset.dat"));
}

// A file the game cannot use is left exactly as it was; the game plays as on a
// first run and every write says why it was not kept.
TEST_F(KvStoreTest, AnUnusableFilePlaysAsAFirstRunAndLogsEveryWrite) {
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> makeFile;
    const char* error;
  };
  const Case cases[] = {
      {"a database without the table",
       [](StoreTest& t) {
         t.execOnFile("create table other(a text); insert into other values('x')");
       },
       "no such table: varb"},
      {"not a database",
       [](StoreTest& t) {
         std::ofstream(t.storePath(), std::ios::binary)
             << std::string(2048, 'x') << "a child's drawing, not a save file";
       },
       "file is not a database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(storePath());
    c.makeFile(*this);
    const std::string before = fileContents(storePath());
    logged.clear();

    dm_init();
    EXPECT_EQ(logged.count("cannot be read"), 1u) << "one clear line when the store is opened";
    EXPECT_EQ(dm_read("money"), "");
    EXPECT_EQ(dm_readint("money"), 0);
    dm_write("money", 150);
    dm_write("bagFirst", "1");
    EXPECT_EQ(logged.count(std::string("err:") + c.error + " when dm_write(money,150)"), 1u);
    EXPECT_EQ(logged.count(std::string("err:") + c.error + " when dm_write(bagFirst,1)"), 1u);
    EXPECT_EQ(dm_read("money"), "");
    dm_close();
    EXPECT_EQ(fileContents(storePath()), before) << "the file is not repaired or replaced";
  }
}

// Inserts refused by the database, in each of the ways SQLite can abandon a statement.
TEST_F(KvStoreTest, AFailedInsertKeepsTheOldValue) {
  for (const char* raise : {"abort", "fail", "rollback"}) {
    SCOPED_TRACE(raise);
    std::filesystem::remove(storePath());
    dm_init();
    dm_write("money", 150);
    dm_close();
    execOnFile(std::string("create trigger refuse before insert on varb begin select raise(") +
               raise + ", 'inserts refused'); end");
    logged.clear();

    dm_init();
    dm_write("money", 999);
    dm_write("trainKind", 1);
    EXPECT_TRUE(logged.contains("err:inserts refused when dm_write(money,999)"));
    EXPECT_TRUE(logged.contains("err:inserts refused when dm_write(trainKind,1)"));
    EXPECT_EQ(dm_readint("money"), 150);
    EXPECT_EQ(dm_read("trainKind"), "");
    reopen();
    EXPECT_EQ(dm_readint("money"), 150);
    EXPECT_EQ(queryFile("select key, value from varb"),
              (std::vector<std::vector<std::string>>{{"money", "150"}}));

    // Once the database accepts inserts again, writes go through as before.
    execOnFile("drop trigger refuse");
    dm_write("money", 999);
    EXPECT_EQ(dm_readint("money"), 999);
    dm_close();
  }
}

TEST_F(KvStoreTest, AClosedStoreReadsEmptyAndLogsWrites) {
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
  std::filesystem::permissions(dataDir(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

bool exitedWithFailure(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST_F(KvStoreTest, AStoreThatCannotBeOpenedEndsTheGameWithAFailureStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> prepare;
  };
  const Case cases[] = {
      {"the data directory cannot be made (a file is in the way)",
       [](StoreTest& t) {
         std::ofstream(t.dataDir() / "blocker") << "x";
         t.useDataDir(t.dataDir() / "blocker" / "data");
       }},
      {"dataset.dat is a folder",
       [](StoreTest& t) { std::filesystem::create_directory(t.storePath()); }},
      {"a path longer than SQLite accepts (1500 bytes)",
       [](StoreTest& t) { t.useDataDir(deepPath(t.dataDir(), 15)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*this);
    EXPECT_EXIT(
        {
          engine::setLogToStderr(true);
          dm_init();
        },
        exitedWithFailure, "cannot open the saved progress .*\n.*error on db\\.\\. impossible!!!");
    useDataDir(dataDir());
  }
}

} // namespace
