// Brothers and sisters on one device: the first child stays in "dataset.dat" exactly as it
// was, each further child gets a store of the same format beside it, and nothing of one
// child's coins, trains, record, journey or settings reaches another.

#include "store/profiles.hpp"

#include <gmock/gmock.h>

#include "store/game_state.hpp"
#include "store/learning_record.hpp"
#include "store/progress.hpp"
#include "store/settings.hpp"
#include "store_fixture.hpp"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using profiles::Profile;

learning::Answer answer(const char* game, const char* asked, const char* given, bool right,
                        int64_t when) {
  learning::Answer kept;
  kept.game = game;
  kept.asked = asked;
  kept.expected = right ? given : "?";
  kept.given = given;
  kept.right = right;
  kept.when = when;
  return kept;
}

class ProfilesTest : public StoreTest {
public:
  ProfilesTest() {
    resetGameState();
    profiles::forgetJourneys();
  }
  ~ProfilesTest() override {
    resetGameState();
    profiles::forgetJourneys();
  }

  // Every row of a query on any file of the data folder.
  Rows queryIn(const std::string& fileName, const std::string& sql) const {
    Rows rows;
    sqlite3* db = nullptr;
    const std::string path = (dataDir() / fileName).string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* query = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK)
        rows.push_back({std::string("error: ") + sqlite3_errmsg(db)});
      while (query && sqlite3_step(query) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(query); ++column) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
          row.emplace_back(text ? text : "<null>");
        }
        rows.push_back(std::move(row));
      }
      sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
  }

  // A player of an earlier build: coins, two trains, a train in use and some first plays.
  void writeOldPlayer() {
    execOnFile("create table if not exists varb(key text primary key,value text);"
               "insert into varb values('money','730'),('trainKind','2'),('trainBuyed1','1'),"
               "('trainBuyed3','1'),('energyFirst','1'),('chooseShou1First','1'),"
               "('someoneElsesKey','it''s kept');");
  }

  static constexpr const char* kVarb = "select key,value from varb order by key";
};

TEST_F(ProfilesTest, ADeviceWithoutAListHasOneChildAndAsksNothing) {
  writeOldPlayer();
  dm_init();
  EXPECT_EQ(profiles::children(), (std::vector<Profile>{{1, 0, ""}}));
  EXPECT_FALSE(profiles::choiceNeeded());
  EXPECT_EQ(profiles::activeSlot(), 1);
  EXPECT_EQ(dm_readint("money"), 730);
  EXPECT_EQ(profiles::shownName(profiles::children().front()), "Vesk");
  // Looking made nothing: an older build finds the file as it left it.
  EXPECT_TRUE(queryFile("select name from sqlite_master where name='profiles'").empty());
}

TEST_F(ProfilesTest, AnOldPlayerKeepsEveryRowWhileASisterPlaysBeside) {
  writeOldPlayer();
  const Rows before = queryFile(kVarb);
  dm_init();
  const auto sister = profiles::add();
  ASSERT_TRUE(sister);
  EXPECT_EQ(*sister, (Profile{2, 1, ""}));
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(dm_readint("money"), 0);
  EXPECT_EQ(progress::trainBuyNumVec(), (std::vector<int>{1, 0, 0}));
  EXPECT_FALSE(progress::firstPlay("energyFirst"));
  progress::setMoney(120);
  progress::setTrainKind(2);
  progress::setShouFirst("bagFirst");

  // The first child's rows are exactly as they were; the sister's live in a file of the
  // same format beside it.
  EXPECT_EQ(queryFile(kVarb), before);
  EXPECT_EQ(
      queryIn("dataset-2.dat", kVarb),
      (Rows{{"bagFirst", "1"}, {"money", "120"}, {"trainBuyed1", "1"}, {"trainBuyed2", "1"}}));
  const char* shape = "select sql from sqlite_master where name='varb'";
  EXPECT_EQ(queryIn("dataset-2.dat", shape), queryFile(shape));
  EXPECT_EQ(queryFile("select slot,picture,name from profiles order by slot"),
            (Rows{{"1", "0", ""}, {"2", "1", ""}}));

  ASSERT_TRUE(profiles::play(1));
  EXPECT_EQ(dm_readint("money"), 730);
  EXPECT_EQ(progress::getTrainKind(), 2);
  reopen();
  EXPECT_TRUE(profiles::choiceNeeded());
  EXPECT_EQ(dm_readint("money"), 730);
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(dm_readint("money"), 120);
}

TEST_F(ProfilesTest, EachChildTakesUpItsOwnJourneyWhereItWas) {
  dm_init();
  ASSERT_TRUE(profiles::add());
  // Every part of the journey, through the game's own names.
  sceneNum = 2;
  platform = 3;
  gameSucCount = 2;
  moneySum = 150;
  moneySavedAtBedtime = 40;
  bagFallNum = 1;
  chairFallNum = 2;
  foodFallNum = 3;
  energyFallNum = 4;
  puzzleNum = 5;
  basicNumArr = {4, 1};
  newPersent1 = true;
  gFirst = 0;
  journeyStartedAt = 1'800'000'123;
  const JourneyState first = journeyOnItsWay;
  EXPECT_EQ(first.moneySavedAtBedtime, 40);
  EXPECT_EQ(first.journeyStartedAt, 1'800'000'123);
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(journeyOnItsWay, JourneyState{});
  EXPECT_EQ(moneySavedAtBedtime, 0);
  EXPECT_TRUE(basicNumArr.empty());
  platform = 1;
  moneySum = 50;
  const JourneyState second = journeyOnItsWay;
  ASSERT_TRUE(profiles::play(1));
  EXPECT_EQ(journeyOnItsWay, first);
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(journeyOnItsWay, second);
  // No such child: nothing changes.
  EXPECT_FALSE(profiles::play(3));
  EXPECT_EQ(profiles::activeSlot(), 2);
  EXPECT_EQ(journeyOnItsWay, second);
}

TEST_F(ProfilesTest, VolumesAndTheLimitBelongToTheDeviceTheRestToTheChild) {
  dm_init();
  ASSERT_TRUE(profiles::add());
  ASSERT_TRUE(profiles::play(2));
  settings::ParentSettings chosen = settings::load();
  chosen.musicVolume = 40;
  chosen.playLimitMinutes = 30;
  chosen.foodLanguage = settings::FoodLanguage::Chinese;
  chosen.practice = settings::Practice::FollowMyChild;
  chosen.showWhatIsSaid = true;
  chosen.patternsOnColours = false;
  chosen.sumsRange = settings::SumsRange::UpTo10;
  chosen.language = 6 * 27 + 18; // French
  ASSERT_TRUE(settings::save(chosen));
  EXPECT_EQ(settings::load(), chosen);

  ASSERT_TRUE(profiles::play(1));
  const settings::ParentSettings first = settings::load();
  EXPECT_EQ(first.musicVolume, 40);
  EXPECT_EQ(first.playLimitMinutes, 30);
  EXPECT_EQ(first.foodLanguage, settings::FoodLanguage::Both);
  EXPECT_EQ(first.practice, settings::Practice::AsDesigned);
  // What helps one child is that child's own.
  EXPECT_FALSE(first.showWhatIsSaid);
  EXPECT_TRUE(first.patternsOnColours);
  EXPECT_EQ(first.sumsRange, settings::SumsRange::AsDesigned);
  EXPECT_EQ(first.language, 0);
  EXPECT_EQ(queryIn("dataset-2.dat", "select key from parents_setting order by key"),
            (Rows{{"foodLanguage"},
                  {"foodSecondLanguage"},
                  {"language"},
                  {"patternsOnColours"},
                  {"practice"},
                  {"showWhatIsSaid"},
                  {"sumsRange"}}));
}

TEST_F(ProfilesTest, EachChildHasItsOwnRecord) {
  dm_init();
  learning::openRecord();
  ASSERT_TRUE(profiles::add());
  learning::recordAnswer(answer(learning::kEnergy, "7+5", "11", false, 1'800'000'000));
  ASSERT_TRUE(profiles::play(2));
  EXPECT_TRUE(learning::keptAnswers().empty());
  learning::recordAnswer(answer(learning::kFood, "apple", "apple", true, 1'800'000'100));
  learning::addPlaySeconds("2027-01-15", 300);
  ASSERT_TRUE(profiles::play(1));
  ASSERT_EQ(learning::keptAnswers().size(), 1u);
  EXPECT_EQ(learning::keptAnswers().front().asked, "7+5");
  EXPECT_EQ(learning::playSeconds("2027-01-15"), 0);
  // A look at the sister's record leaves the first child playing, journey and all.
  platform = 2;
  std::vector<learning::Answer> hers;
  profiles::readAs(2, [&] { hers = learning::keptAnswers(); });
  ASSERT_EQ(hers.size(), 1u);
  EXPECT_EQ(hers.front().asked, "apple");
  EXPECT_EQ(profiles::activeSlot(), 1);
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(learning::keptAnswers().front().asked, "7+5");
}

TEST_F(ProfilesTest, FourChildrenAtMostEachWithAnAnimalOfItsOwn) {
  dm_init();
  for (int slot = 2; slot <= 4; ++slot) {
    const auto child = profiles::add();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->slot, slot);
    EXPECT_EQ(child->picture, slot - 1);
  }
  EXPECT_FALSE(profiles::add());
  EXPECT_EQ(profiles::children().size(), 4u);
  // A picture another child has is refused; a free one is taken.
  EXPECT_FALSE(profiles::setPicture(3, 0));
  EXPECT_TRUE(profiles::setPicture(3, 7));
  EXPECT_FALSE(profiles::setPicture(3, 8));
  EXPECT_EQ(profiles::find(3)->picture, 7);
}

TEST_F(ProfilesTest, NamesAreTidiedAndKeptInAnyScript) {
  dm_init();
  ASSERT_TRUE(profiles::add());
  struct Case {
    std::string typed, kept;
  };
  auto repeat = [](const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
  };
  const Case cases[] = {
      {"  Lena ", "Lena"},
      {"Zoë", "Zoë"},
      {"小明", "小明"},
      {"ليلى", "ليلى"},
      {"Tab\there\n", "Tabhere"},
      {"   ", ""},
      // Cut at a whole character: a 14th three-byte character would pass 40 bytes.
      {repeat("明", 14), repeat("明", 13)},
      {"it's Bobby'); drop table profiles;--", "it's Bobby'); drop table profiles;--"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(profiles::rename(2, c.typed));
    EXPECT_EQ(profiles::find(2)->name, c.kept) << c.typed;
  }
  EXPECT_FALSE(profiles::rename(3, "nobody"));
  ASSERT_TRUE(profiles::rename(2, ""));
  EXPECT_EQ(profiles::shownName(*profiles::find(2)), "Quennet");
}

TEST_F(ProfilesTest, ARemovedChildIsGoneAndANewOneInheritsNothing) {
  dm_init();
  ASSERT_TRUE(profiles::add());
  ASSERT_TRUE(profiles::play(2));
  progress::setMoney(500);
  platform = 4;
  // The child playing is removed: the first one takes over, and its file goes.
  ASSERT_TRUE(profiles::remove(2));
  EXPECT_EQ(profiles::activeSlot(), 1);
  EXPECT_EQ(profiles::children().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "dataset-2.dat"));
  // The last child cannot be removed.
  EXPECT_FALSE(profiles::remove(1));

  // A removal cut short left a file behind: the next child of that slot starts from nothing.
  {
    std::ofstream leftover(dataDir() / "dataset-2.dat", std::ios::binary);
    leftover << "not the new child's";
  }
  ASSERT_TRUE(profiles::add());
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(dm_readint("money"), 0);
  EXPECT_EQ(platform, 0);
  EXPECT_THAT(logged.lines(), testing::Not(testing::Contains(testing::HasSubstr("unreadable"))));
}

TEST_F(ProfilesTest, RemovingTheFirstChildClearsItsRowsAndTheSlotIsUsedAgain) {
  writeOldPlayer();
  dm_init();
  learning::openRecord();
  learning::recordAnswer(answer(learning::kEnergy, "7+5", "12", true, 1'800'000'000));
  ASSERT_TRUE(profiles::add());
  ASSERT_TRUE(profiles::play(2));
  progress::setMoney(40);
  ASSERT_TRUE(profiles::remove(1));
  EXPECT_EQ(profiles::children(), (std::vector<Profile>{{2, 1, ""}}));
  EXPECT_EQ(profiles::activeSlot(), 2);
  EXPECT_TRUE(queryFile(kVarb).empty());
  EXPECT_TRUE(queryFile("select id from learning_answer").empty());
  // Started again, the one child left plays without being asked.
  reopen();
  EXPECT_FALSE(profiles::choiceNeeded());
  EXPECT_EQ(profiles::activeSlot(), 2);
  EXPECT_EQ(dm_readint("money"), 40);
  const auto next = profiles::add();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->slot, 1);
  EXPECT_EQ(next->picture, 0);
  ASSERT_TRUE(profiles::play(1));
  EXPECT_EQ(dm_readint("money"), 0);
}

// Files a crash or a hand edit left behind never crash the game nor lose anybody's coins.
TEST_F(ProfilesTest, ADamagedSistersStoreIsMovedAsideAndAStrangeListIsLeftAlone) {
  writeOldPlayer();
  execOnFile("create table profiles(slot integer primary key,picture integer not null,name text "
             "not null);insert into profiles values(1,0,''),(2,1,''),(9,2,'nobody');");
  {
    std::ofstream damaged(dataDir() / "dataset-2.dat", std::ios::binary);
    damaged << "this is no database";
  }
  dm_init();
  EXPECT_EQ(profiles::children().size(), 2u);
  EXPECT_THAT(logged.lines(), testing::Contains(testing::HasSubstr("slot 9")));
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(dm_readint("money"), 0);
  progress::setMoney(5);
  EXPECT_EQ(dm_readint("money"), 5);
  EXPECT_THAT(logged.lines(), testing::Contains(testing::HasSubstr("it is kept as")));
  ASSERT_TRUE(profiles::play(1));
  EXPECT_EQ(dm_readint("money"), 730);

  // A list of another shape: the first child and the sister whose store is there, and
  // adding says why it cannot and leaves her store as it was.
  dm_close();
  execOnFile("drop table profiles;create table profiles(x);");
  dm_init();
  EXPECT_EQ(profiles::children(), (std::vector<Profile>{{1, 0, ""}, {2, 1, ""}}));
  EXPECT_FALSE(profiles::add());
  EXPECT_THAT(logged.lines(), testing::Contains(testing::HasSubstr("when adding a child")));
  EXPECT_EQ(dm_readint("money"), 730);
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(dm_readint("money"), 5);
}

} // namespace

// The sister's store is replaced by something that is not a file of her own: card 2 must never
// play on the first child's coins, nothing else is touched, and she starts afresh.
TEST_F(ProfilesTest, AStoreThatIsNotAFileOfItsOwnIsMovedAsideAndNoCoinCrosses) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& sister)> make;
    const char* said;
  };
  const fs::path outside = dataDir() / "elsewhere.txt";
  const Case cases[] = {
      {"a link to the first child's store",
       [this](const fs::path& sister) { fs::create_symlink(storePath(), sister); },
       "is a symbolic link, not a file of its own"},
      {"a link to a file elsewhere",
       [&outside](const fs::path& sister) { fs::create_symlink(outside, sister); },
       "is a symbolic link, not a file of its own"},
      {"a second name of the first child's store",
       [this](const fs::path& sister) { fs::create_hard_link(storePath(), sister); },
       "is the same file as dataset.dat"},
      {"a folder",
       [](const fs::path& sister) {
         fs::create_directory(sister);
         std::ofstream(sister / "drawing.txt") << "kept";
       },
       "is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dm_close();
    for (const auto& entry : fs::directory_iterator(dataDir())) fs::remove_all(entry.path());
    std::ofstream(outside) << "not a game";
    writeOldPlayer();
    execOnFile("create table profiles(slot integer primary key,picture integer not null,name "
               "text not null);insert into profiles values(1,0,''),(2,1,'');");
    const fs::path sister = dataDir() / "dataset-2.dat";
    c.make(sister);
    logged.clear();
    dm_init();
    ASSERT_TRUE(profiles::play(2));
    EXPECT_EQ(dm_readint("money"), 0);
    progress::setMoney(20);
    EXPECT_EQ(logged.count(c.said), 1u);
    ASSERT_TRUE(profiles::play(1));
    EXPECT_EQ(dm_readint("money"), 730);
    ASSERT_TRUE(profiles::play(2));
    EXPECT_EQ(dm_readint("money"), 20);
    dm_close();
    // What stood in her place is kept aside as it was, and what it pointed at is untouched.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dataDir()))
      if (entry.path().filename().string().rfind("dataset-2.dat.not-its-own-", 0) == 0)
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::symlink_status(sister).type(), fs::file_type::regular);
    EXPECT_EQ(queryFile("select value from varb where key='money'"), (Rows{{"730"}}));
    EXPECT_EQ(fileContents(outside), "not a game");
  }
}

// The list of children cannot be read, or the device's file was found damaged and made afresh:
// the sister whose store is there still has her card, and a new child never takes her slot.
TEST_F(ProfilesTest, AListThatCannotBeReadNeverLosesASisterWhoseStoreIsThere) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"a list without a column",
       [this] {
         execOnFile("drop table profiles;create table profiles(slot integer primary key,picture "
                    "integer not null);insert into profiles values(1,0),(2,1);");
       }},
      {"the device's file damaged",
       [this] { std::ofstream(storePath(), std::ios::binary) << "damaged beyond reading"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dm_close();
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
      std::filesystem::remove_all(entry.path());
    dm_init();
    ASSERT_TRUE(profiles::add());
    ASSERT_TRUE(profiles::play(2));
    progress::setMoney(200);
    dm_close();
    c.spoil();
    dm_init();
    const std::vector<Profile> listed = profiles::children();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].slot, 2);
    EXPECT_TRUE(profiles::choiceNeeded());
    const auto added = profiles::add();
    if (added) {
      EXPECT_EQ(added->slot, 3);
    }
    EXPECT_EQ(queryIn("dataset-2.dat", "select value from varb where key='money'"),
              (Rows{{"200"}}));
    ASSERT_TRUE(profiles::play(2));
    EXPECT_EQ(dm_readint("money"), 200);
  }
}

TEST_F(ProfilesTest, AStoreLeftInAFreeSlotIsKeptAsideWhenAChildIsAdded) {
  dm_init();
  ASSERT_TRUE(profiles::add());
  ASSERT_TRUE(profiles::remove(2));
  // A removal cut short, or a file a parent put back by hand.
  std::ofstream(dataDir() / "dataset-2.dat", std::ios::binary) << "someone's progress";
  logged.clear();
  ASSERT_TRUE(profiles::add());
  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
    if (entry.path().filename().string().rfind("dataset-2.dat.left-behind-", 0) == 0)
      aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fileContents(aside.front()), "someone's progress");
  EXPECT_EQ(logged.count("dataset-2.dat was left in slot 2: it is kept as"), 1u);
  ASSERT_TRUE(profiles::play(2));
  EXPECT_EQ(dm_readint("money"), 0);
}

// Slots are whole numbers 1 to 4, one card each, whatever the list holds.
TEST_F(ProfilesTest, SlotsAreWholeNumbersInRangeAndEachIsOneCard) {
  writeOldPlayer();
  execOnFile("create table profiles(slot,picture,name);insert into profiles values"
             "(1,0,''),(4294967299,2,'wraps to 3'),('3abc',2,'text'),(2.5,2,'half'),"
             "(2,1,'Ada'),(2,3,'again'),(3,99999999999,'Bo');");
  dm_init();
  logged.clear();
  EXPECT_EQ(
      profiles::children(),
      (std::vector<Profile>{{1, 0, ""}, {2, 1, "Ada"}, {3, profiles::kPictureCount - 1, "Bo"}}));
  EXPECT_EQ(profiles::children().size(), 3u);
  EXPECT_EQ(logged.count("the list of children holds slot 4294967299"), 1u);
  EXPECT_EQ(logged.count("the list of children holds slot 2 twice"), 1u);
}
