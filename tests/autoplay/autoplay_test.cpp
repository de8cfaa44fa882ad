// The simulated child of --autoplay, run as the real program on a fresh data
// folder: whole journeys with each plan, held against the award and bonus
// rules written out here once more, apart from the child's own copy of them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "autoplay-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

struct GameRun {
  int status = -1;
  std::string out, err;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs train-game with the arguments; its output lands in files of `scratch`.
GameRun runGame(const std::vector<std::string>& arguments, const fs::path& scratch) {
  std::vector<std::string> words{TRAIN_GAME_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string outPath = (scratch / "out.txt").string();
  const std::string errPath = (scratch / "err.txt").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  GameRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&files);
  run.out = readAll(outPath);
  run.err = readAll(errPath);
  return run;
}

// A value of the saved progress, read straight from the game's file.
std::string savedValue(const fs::path& dataDir, const std::string& key,
                       const char* file = "dataset.dat") {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2((dataDir / file).string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "select value from varb where key = ?", -1, &query, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(query) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return value;
}

// Progress saved before the game starts, in the game's own file format.
void saveBefore(const fs::path& dataDir, const std::string& key, const std::string& value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dataDir / "dataset.dat").string().c_str(), &db), SQLITE_OK);
  const std::string sql = "create table if not exists varb(key text primary key,value text);"
                          "insert into varb values('" +
                          key + "','" + value + "');";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

int savedMoney(const fs::path& dataDir) { return std::atoi(savedValue(dataDir, "money").c_str()); }

// The games in the order the trace names them, with the stars each result showed.
std::vector<std::pair<std::string, int>> starsByStop(const std::string& trace) {
  std::vector<std::pair<std::string, int>> stops;
  const std::regex started(R"(autoplay stop \d+ (.+): starts as the journey order says)");
  const std::regex result(R"(autoplay .*: (\d) stars as the rules give)");
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, started))
      stops.emplace_back(match[1], 0);
    else if (std::regex_search(line, match, result) && !stops.empty())
      stops.back().second = std::stoi(match[1]);
  }
  return stops;
}

// The rules, once more: three stars and 100 coins for a game without a counted slip, two and
// 50 otherwise; after five games the journey adds 1 to 20 percent, rounded down.
struct PlanCase {
  const char* plan;
  std::map<std::string, int> stars; // by game
};

const PlanCase kPlans[] = {
    {"perfect",
     {{"the luggage game", 3},
      {"the seat game", 3},
      {"the puzzle", 3},
      {"the food game", 3},
      {"the energy game", 3}}},
    // Wrong drops are counted in the three find games; a wrong sum only blinks; the puzzle
    // counts no swap.
    {"mistakes=1",
     {{"the luggage game", 2},
      {"the seat game", 2},
      {"the puzzle", 3},
      {"the food game", 2},
      {"the energy game", 3}}},
    // Only the energy game counts a touch on its hint; the puzzle's hint is free.
    {"hints",
     {{"the luggage game", 3},
      {"the seat game", 3},
      {"the puzzle", 3},
      {"the food game", 3},
      {"the energy game", 2}}},
};

void PrintTo(const PlanCase& plan, std::ostream* out) { *out << plan.plan; }

bool bonusFits(int awards, int total) {
  for (int percent = 1; percent <= 20; ++percent)
    if (awards + percent * awards / 100 == total) return true;
  return false;
}

class WholeJourney : public testing::TestWithParam<PlanCase> {};

TEST_P(WholeJourney, StarsAndCoinsAreWhatTheRulesGive) {
  const PlanCase& plan = GetParam();
  TempDir data, scratch;
  const GameRun run = runGame({"--data", data.path().string(), "--headless", "900",
                               std::string("--autoplay=") + plan.plan, "--trace"},
                              scratch.path());
  ASSERT_EQ(run.status, 0) << run.err
                           << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);

  const auto stops = starsByStop(run.out);
  ASSERT_EQ(stops.size(), 5u) << run.out;
  int awards = 0, stars = 0;
  std::map<std::string, int> seen;
  for (const auto& [game, shown] : stops) {
    ASSERT_TRUE(plan.stars.count(game)) << game;
    EXPECT_EQ(shown, plan.stars.at(game)) << game << " with " << plan.plan;
    awards += plan.stars.at(game) == 3 ? 100 : 50;
    stars += shown;
    ++seen[game];
  }
  EXPECT_EQ(seen.size(), 5u) << "every game once in a journey";

  const int money = savedMoney(data.path());
  EXPECT_TRUE(bonusFits(awards, money)) << money << " saved for " << awards << " from the games";
  std::ostringstream summary;
  summary << stars << " stars; " << money << " coins = " << awards << " from the games";
  EXPECT_NE(run.out.find(summary.str()), std::string::npos) << run.out;
  // Too little for a skin after one journey: the shop says so and takes nothing.
  EXPECT_NE(run.out.find("not enough money for skin 1"), std::string::npos);
  EXPECT_EQ(savedValue(data.path(), "trainBuyed2"), "");
}

INSTANTIATE_TEST_SUITE_P(Plans, WholeJourney, testing::ValuesIn(kPlans), [](const auto& planInfo) {
  std::string name = planInfo.param.plan;
  std::erase_if(name, [](char c) { return !std::isalnum(c); });
  return name;
});

struct Purchase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> savedBefore;
  int moneyBefore;
  int skin, price;
};
void PrintTo(const Purchase& purchase, std::ostream* out) { *out << purchase.name; }

const Purchase kPurchases[] = {
    // Just short of the first skin before the journey, enough after it.
    {"FirstSkin", {{"money", "1950"}}, 1950, 1, 2000},
    // The first skin owned already: the last card lies off the screen until the list is pulled.
    {"LastSkinAfterScrolling",
     {{"money", "6000"}, {"trainBuyed1", "1"}, {"trainBuyed2", "1"}, {"trainKind", "1"}},
     6000,
     2,
     5000},
};

class ShopAfterTheJourney : public testing::TestWithParam<Purchase> {};

TEST_P(ShopAfterTheJourney, BuysASkinWhenThereIsMoneyEnough) {
  const Purchase& purchase = GetParam();
  TempDir data, scratch;
  for (const auto& [key, value] : purchase.savedBefore) saveBefore(data.path(), key, value);
  const GameRun run = runGame(
      {"--data", data.path().string(), "--headless", "900", "--autoplay=perfect,seed=5", "--trace"},
      scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex journey("saved money " + std::to_string(purchase.moneyBefore) + R"( -> (\d+))");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.out, match, journey)) << run.out;
  const int afterJourney = std::stoi(match[1]);
  EXPECT_TRUE(bonusFits(500, afterJourney - purchase.moneyBefore)) << afterJourney;
  EXPECT_EQ(savedMoney(data.path()), afterJourney - purchase.price);
  EXPECT_EQ(savedValue(data.path(), "trainBuyed" + std::to_string(purchase.skin + 1)), "1");
  EXPECT_EQ(savedValue(data.path(), "trainKind"), std::to_string(purchase.skin));
  EXPECT_NE(run.out.find("bought skin " + std::to_string(purchase.skin) + " for " +
                         std::to_string(purchase.price)),
            std::string::npos)
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(Shop, ShopAfterTheJourney, testing::ValuesIn(kPurchases),
                         [](const auto& purchaseInfo) {
                           return std::string(purchaseInfo.param.name);
                         });

// A copy of the pack as links, without one picture.
void linkPackWithout(const fs::path& copy, const std::string& missing) {
  const fs::path pack = TRAIN_GAME_PACK;
  for (const auto& entry : fs::recursive_directory_iterator(pack)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), pack);
    if (relative.generic_string() == missing) continue;
    fs::create_directories(copy / relative.parent_path());
    fs::create_symlink(entry.path(), copy / relative);
  }
}

struct Missing {
  const char* name;
  const char* picture;
  const char* said; // how the failure names it
};
void PrintTo(const Missing& missing, std::ostream* out) { *out << missing.picture; }

class MissingPicture : public testing::TestWithParam<Missing> {};

TEST_P(MissingPicture, FailsNamingThePicture) {
  TempDir art, data, scratch;
  const std::string picture = GetParam().picture;
  ASSERT_TRUE(fs::exists(fs::path(TRAIN_GAME_PACK) / picture)) << picture;
  linkPackWithout(art.path(), picture);
  const GameRun run = runGame({"--assets", art.path().string(), "--data", data.path().string(),
                               "--headless", "900", "--autoplay"},
                              scratch.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(std::string("autoplay: ") + GetParam().said), std::string::npos)
      << run.err;
}

const Missing kMissing[] = {
    // the first landmark of the route map: no stop can be boarded from the map
    // (missed as the hub is made, before the child has seen any scene)
    {"FirstLandmark", "trainGame/game_choose/map_mountain/map_mountain1.png",
     "the picture trainGame/game_choose/map_mountain/map_mountain1.png is missing from the art, "
     "so the game cannot be played"},
    // the OK button of every game's result: the journey cannot go on
    {"OkButton", "trainGame/wonderful/btn_ok/btn_ok1.png",
     "the picture trainGame/wonderful/btn_ok/btn_ok1.png is missing"},
    // the stars of a game's result: a particle file, not a picture
    {"ResultStars", "trainGame/three_star.plist",
     "the particle file trainGame/three_star.plist is missing from the art, so "
     "KemoWonderfulScene cannot be played"},
};
INSTANTIATE_TEST_SUITE_P(Pack, MissingPicture, testing::ValuesIn(kMissing),
                         [](const auto& missingInfo) {
                           return std::string(missingInfo.param.name);
                         });

TEST(Autoplay, AJourneyCutShortByTheTimeLimitFails) {
  TempDir data, scratch;
  const GameRun run =
      runGame({"--data", data.path().string(), "--headless", "20", "--autoplay"}, scratch.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("autoplay: the journey was not finished"), std::string::npos) << run.err;
}

// A whole journey takes the simulated child well over a minute of the game's time: with the
// game's clock four times as fast, a minute of frames holds all of it, the rules checked as ever.
TEST(Autoplay, AFasterClockPlaysTheWholeJourneyInFewerFrames) {
  struct Case {
    const char* plan;
    int status;
  };
  const Case cases[] = {{"--autoplay=perfect,speed=4", 0}, {"--autoplay=perfect", 1}};
  for (const Case& c : cases) {
    TempDir data, scratch;
    const GameRun run =
        runGame({"--data", data.path().string(), "--headless", "60", c.plan}, scratch.path());
    EXPECT_EQ(run.status, c.status) << c.plan << ": " << run.err;
    if (c.status == 0) {
      EXPECT_GT(savedMoney(data.path()), 0) << c.plan;
    }
  }
}

// Saved money at the largest number it holds stays there: the journey's coins cannot carry it
// over, and the child expects exactly that.
TEST(Autoplay, SavedMoneyAtTheLargestSumStaysThere) {
  TempDir data, scratch;
  saveBefore(data.path(), "money", "2147483647");
  const GameRun run = runGame(
      {"--data", data.path().string(), "--headless", "900", "--autoplay=perfect,seed=5", "--trace"},
      scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("saved money 2147483647 -> 2147483647"), std::string::npos) << run.out;
}

// A journey whose counters were tampered with before the start gives what the rules do not;
// the child says what it expected and what it saw.
struct Tampered {
  const char* setting;
  const char* said;
};

TEST(Autoplay, NamesWhatTheGameGaveAgainstTheRules) {
  const Tampered cases[] = {
      // Coins that no game earned: the total fits no bonus of 1 to 20 percent.
      {"moneySum=7", "which no bonus of 1 to 20 percent on 500 (500 from the games + 0 fixed)"},
      // A hint touch counted before the energy game began: two stars where three are due.
      {"energyFallNum=1", "shows 2 stars; with the plan perfect,seed=1 the rules give 3"},
      // No journey order drawn at the first hub.
      {"gFirst=0", "the journey order holds 0 games, not 5"},
  };
  for (const auto& tampered : cases) {
    TempDir data, scratch;
    const GameRun run = runGame({"--data", data.path().string(), "--set", tampered.setting,
                                 "--headless", "900", "--autoplay"},
                                scratch.path());
    EXPECT_EQ(run.status, 1) << tampered.setting;
    EXPECT_NE(run.err.find(tampered.said), std::string::npos)
        << tampered.setting << ": " << run.err;
  }
}

// Two children on the device: the simulated sister taps her own card, and the journey's
// coins are hers alone.
TEST(Autoplay, ASisterTapsHerCardAndTheJourneyIsHers) {
  TempDir data, scratch;
  saveBefore(data.path(), "money", "40");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data.path() / "dataset.dat").string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "create table profiles(slot integer primary key,picture integer not "
                         "null,name text not null);insert into profiles values(1,0,''),(2,1,'');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const GameRun run = runGame({"--data", data.path().string(), "--headless", "900",
                               "--autoplay=perfect,seed=3,child=2", "--trace"},
                              scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("taps card 2, trainGame/game_choose/qnt1/"), std::string::npos);
  EXPECT_EQ(savedMoney(data.path()), 40);
  EXPECT_GT(std::atoi(savedValue(data.path(), "money", "dataset-2.dat").c_str()), 0);
}

// A sister's card asked for on a device with one child: the run fails and says so, rather
// than passing with the first child's journey.
TEST(Autoplay, ACardOfAChildWhoIsNotThereFailsTheRun) {
  TempDir data, scratch;
  saveBefore(data.path(), "money", "40");
  const GameRun run = runGame(
      {"--data", data.path().string(), "--headless", "900", "--autoplay=perfect,seed=3,child=2"},
      scratch.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("card 2 was to be tapped, but the game asked nobody who is playing"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(savedMoney(data.path()), 40);
}

struct BadPlan {
  std::vector<std::string> arguments;
  const char* said;
};

TEST(Autoplay, UnknownPlansExitWithTwoAndSayWhy) {
  const BadPlan cases[] = {
      {{"--autoplay=sloppy"},
       "unknown plan \"sloppy\" (plans: perfect, mistakes=N, hints, seed=S, child=N, speed=N)"},
      {{"--autoplay=mistakes=many"}, "mistakes wants a number"},
      {{"--autoplay=mistakes=-1"}, "mistakes wants a number"},
      {{"--autoplay=seed=x"}, "seed wants a whole number, not \"x\""},
      {{"--autoplay=child=0"}, "child wants the number of a card, 1 to 4, not \"0\""},
      {{"--autoplay=child=5"}, "child wants the number of a card"},
      {{"--autoplay=perfect,hints,fast"}, "unknown plan \"fast\""},
      {{"--autoplay=speed=0"}, "speed wants how many times as fast the game's clock runs, 1 to 8"},
      {{"--autoplay=speed=9"}, "speed wants how many times as fast the game's clock runs"},
      {{"--autoplay", "--start", "energy"}, "not with --start"},
  };
  for (const auto& bad : cases) {
    TempDir scratch;
    std::vector<std::string> arguments{"--headless", "1"};
    arguments.insert(arguments.end(), bad.arguments.begin(), bad.arguments.end());
    const GameRun run = runGame(arguments, scratch.path());
    EXPECT_EQ(run.status, 2) << bad.arguments.front();
    EXPECT_NE(run.err.find(bad.said), std::string::npos) << run.err;
  }
}

} // namespace
