// A backup's stores are checked whole before any of them may replace a child's progress: a
// table of backups a parent could be handed (cut short, damaged, of another program, with a
// store of nobody's) and the reason each is refused with.

#include <gmock/gmock.h>

#include "store/profiles.hpp"
#include "store_fixture.hpp"

namespace {

using BackupCheckTest = StoreTest;

// A sound store with coins, a list of children and the given further SQL, as text of a file.
std::string soundStore(const std::filesystem::path& dir, const std::string& name,
                       const std::string& more = "") {
  const auto path = dir / name;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The table has the same two columns the game's own store has, and the further SQL runs in the
  // same call, so it must be made of complete statements.
  const std::string sql = "create table varb(key text primary key,value text);"
                          "insert into varb values('money','510');" +
                          more;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  // The connection is closed before the file is read, so the returned bytes are a finished store
  // that nothing holds open.
  sqlite3_close(db);
  return fileContents(path);
}

TEST_F(BackupCheckTest, OnlyWholeStoresOfTheGameWithTheirChildrenPass) {
  const auto made = dataDir() / "made";
  std::filesystem::create_directory(made);
  // Slots 1 and 2 are listed, so a dataset-2.dat beside this store has an owner. The four blobs of
  // 3000 bytes make the file several pages long, which gives the damage below something to hit.
  const std::string withList =
      soundStore(made, "list.dat",
                 "create table profiles(slot integer primary key,picture integer not null,name "
                 "text not null);insert into profiles values(1,0,''),(2,1,'');"
                 "create table filler(x);insert into filler select randomblob(3000) from "
                 "(select 1 union select 2 union select 3 union select 4);");
  const std::string single = soundStore(made, "single.dat");
  const std::string sister = soundStore(made, "sister.dat");
  // A sound database whose one table is not varb: it opens without trouble, so the refusal has to
  // come from looking for the table.
  const std::string noVarb = [&] {
    sqlite3* db = nullptr;
    sqlite3_open((made / "novarb.dat").c_str(), &db);
    sqlite3_exec(db, "create table other(a)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return fileContents(made / "novarb.dat");
  }();
  // The extra column must be filled and has no default, so a row of just a key and a value cannot
  // be inserted.
  const std::string otherShape = [&] {
    sqlite3* db = nullptr;
    sqlite3_open((made / "shape.dat").c_str(), &db);
    sqlite3_exec(db, "create table varb(key text primary key,value text not null,extra not null)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return fileContents(made / "shape.dat");
  }();
  // The header of a database followed by garbage; a page spoilt in the middle; cut short.
  std::string garbage = withList.substr(0, 100) + std::string(4000, 'x');
  std::string spoilt = withList;
  // With SQLite's usual pages of 4096 bytes this spoils the start of the second page, where its
  // header lies, and leaves the file's own header intact.
  for (size_t i = 4096; i < 4096 + 12 && i < spoilt.size(); ++i) spoilt[i] = '\x7f';
  // The header still counts the pages of the full file, while half of the bytes are gone.
  const std::string cut = withList.substr(0, withList.size() / 2);

  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* reason; // "" passes
  };
  // Where the reason ends in "is ", the words after it are left open, because they depend on how
  // the damage is noticed. The sister store is refused beside the single store, which has no list,
  // yet passes beside the one that lists slot 2.
  const Case cases[] = {
      {"one child", {{"dataset.dat", single}}, ""},
      {"two children on the list", {{"dataset.dat", withList}, {"dataset-2.dat", sister}}, ""},
      {"a sister nobody lists",
       {{"dataset.dat", single}, {"dataset-2.dat", sister}},
       "dataset-2.dat belongs to no child of the backup's list"},
      {"no first child", {{"dataset-2.dat", sister}}, "it holds no dataset.dat"},
      {"a fifth child",
       {{"dataset.dat", withList}, {"dataset-5.dat", sister}},
       "\"dataset-5.dat\" is not the name of a child's store"},
      {"an odd name",
       {{"dataset.dat", withList}, {"datasetX.dat", sister}},
       "\"datasetX.dat\" is not the name"},
      {"two dots",
       {{"dataset.dat", withList}, {"dataset..dat", sister}},
       "\"dataset..dat\" is not the name"},
      {"the header and garbage", {{"dataset.dat", garbage}}, "dataset.dat is "},
      {"a damaged page", {{"dataset.dat", spoilt}}, "dataset.dat is "},
      {"a file cut short", {{"dataset.dat", cut}}, "dataset.dat is "},
      {"no varb", {{"dataset.dat", noVarb}}, "dataset.dat holds no saved game"},
      {"a varb of another shape",
       {{"dataset.dat", otherShape}},
       "dataset.dat is not a saved game this game can use"},
      {"a damaged sister",
       {{"dataset.dat", withList}, {"dataset-2.dat", garbage}},
       "dataset-2.dat is "},
  };
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A numbered folder for each case keeps the files of one case out of the next: the first uses
    // backup-1, the second backup-2.
    const auto laidOut = dataDir() / ("backup-" + std::to_string(++folder));
    std::filesystem::create_directory(laidOut);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.files) {
      std::ofstream(laidOut / name, std::ios::binary) << bytes;
      names.push_back(name);
    }
    const std::string why = profiles::checkBackup(laidOut.string(), names);
    // A passing case is compared for equality, because a prefix check against an empty reason
    // would accept any refusal.
    if (std::string(c.reason).empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_THAT(why, testing::StartsWith(c.reason));
  }
}

} // namespace
