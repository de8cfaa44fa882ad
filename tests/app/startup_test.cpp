// Start-up, the background and the program's options, end to end on the
// headless backend.

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_delegate.hpp"
#include "app/program.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

namespace {

using testing::HasSubstr;
using testing::Not;

// The first-scene callback is the probe. It runs while harness::Game is being constructed, so
// looking for dataset.dat inside it shows whether the store was there ahead of the scene, which a
// check after the constructor cannot tell.
TEST(StartUp, FirstRunCreatesTheStoreBeforeTheHubIsBuiltAndRunsTheHub) {
  bool storeExistedAtCreation = false;
  harness::Options options;
  options.firstScene = [&] {
    // The folder is asked of FileUtils because `game` is not constructed yet when this runs.
    const std::string dataDir = engine::FileUtils::instance().writablePath();
    storeExistedAtCreation = std::filesystem::exists(dataDir + "/dataset.dat");
    return KemoChooseScene::createScene(false);
  };
  harness::Game game(options);
  EXPECT_TRUE(storeExistedAtCreation);
  EXPECT_TRUE(std::filesystem::exists(game.dataDir() / "dataset.dat"));
  EXPECT_TRUE(game.layer<KemoChooseScene>());
  EXPECT_FALSE(newPersent1);
  auto& director = engine::Director::instance();
  EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
  EXPECT_FALSE(director.isDisplayStats());
  ASSERT_TRUE(director.view());
  EXPECT_EQ(director.view()->title(), "My Game");
  EXPECT_EQ(director.view()->designResolutionSize(), engine::Size(1024, 768));
}

// Needs no running game: the attributes are asked of the delegate directly. Comparing them as one
// vector, in the order red, green, blue, alpha, depth, stencil, makes a failure print all six
// values together.
TEST(StartUp, SurfaceAttributesAreEightBitColourWithDepthAndStencil) {
  AppDelegate app;
  const auto attributes = app.surfaceAttributes();
  EXPECT_EQ(std::vector<int>({attributes.red, attributes.green, attributes.blue, attributes.alpha,
                              attributes.depth, attributes.stencil}),
            std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// A one-second timer measures the freeze. Five seconds pass in the background without firing it,
// then 0.9 s in the foreground still fall short and 0.2 s more bring it to 1.1 s. If background
// time counted, it would fire before the foreground checks.
TEST(Lifecycle, BackgroundFreezesTheSceneAndPausesSoundUntilForeground) {
  harness::Game game;
  auto& audio = engine::AudioEngine::instance();
  int fired = 0;
  game.scene()->scheduleOnce("probe", 1.0f, [&](float) { ++fired; });
  // Empties the history of what the launch requested, so that indexes 0 and 1 below are the first
  // two requests made by going to the background.
  audio.clearHistory();

  game.enterBackground();
  EXPECT_FALSE(engine::Director::instance().isAnimating());
  // An assertion rather than an expectation, because the next lines index the list. More requests
  // may follow; the order of the first two is what counts.
  ASSERT_GE(game.audio().size(), 2u);
  EXPECT_EQ(game.audio()[0].kind, engine::AudioRequest::Kind::PauseMusic);
  EXPECT_EQ(game.audio()[1].kind, engine::AudioRequest::Kind::PauseAllEffects);
  game.advance(5);
  EXPECT_EQ(fired, 0);

  // Cleared again so that the pause requests do not hold the first two places when the resume
  // requests are checked.
  audio.clearHistory();
  game.enterForeground();
  ASSERT_GE(game.audio().size(), 2u);
  EXPECT_EQ(game.audio()[0].kind, engine::AudioRequest::Kind::ResumeMusic);
  EXPECT_EQ(game.audio()[1].kind, engine::AudioRequest::Kind::ResumeAllEffects);
  game.advance(0.9);
  EXPECT_EQ(fired, 0); // the timer goes on from where it stopped
  game.advance(0.2);
  EXPECT_EQ(fired, 1);
}

// Runs the parser with a stream of its own and hands back both results: the return value says
// whether the options were accepted, and `errors` is overwritten with whatever was written, so
// nothing from an earlier call remains in it.
bool parse(std::vector<std::string> args, ProgramOptions& options, std::string& errors) {
  std::ostringstream out;
  const bool ok = parseProgramOptions(args, options, out);
  errors = out.str();
  return ok;
}

TEST(ProgramOptions, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Each reason is matched as a part of the message, so the message may say more. Among the
  // numbers, 1e400 overflows a double, while 1e300 fits a double but is far beyond a 64-bit count
  // of seconds. Where several options clash, the message has its own order: --start before --trace
  // on the command line is still reported as "--trace and --start".
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--headless"}, "--headless needs a value"},
      {{"--headless", "soon"}, "--headless wants a number of seconds"},
      {{"--headless", "-3"}, "--headless wants a number of seconds"},
      {{"--headless", "inf"}, "--headless wants a number of seconds"},
      {{"--headless", "infinity"}, "--headless wants a number of seconds"},
      {{"--headless", "nan"}, "--headless wants a number of seconds"},
      {{"--headless", "1e400"}, "--headless wants a number of seconds"},
      {{"--calendar", "-5"}, "--calendar wants seconds since 1970"},
      {{"--calendar", "noon"}, "--calendar wants seconds since 1970"},
      {{"--calendar", "1e300"}, "--calendar wants seconds since 1970"},
      {{"--start", "Nowhere"}, "there is no scene \"Nowhere\""},
      {{"--set", "platform"}, "--set wants NAME=VALUE"},
      {{"--screenshot", "a.png"}, "--screenshot works only with --headless"},
      {{"--assets"}, "--assets needs a value"},
      // The report and the checker only read: options about playing mean nothing there.
      {{"--report", "--set", "sceneNum=99"}, "--set means nothing with them"},
      {{"--report", "--autoplay"}, "--autoplay means nothing with them"},
      {{"--report", "--headless", "1", "--screenshot", "r.png"},
       "--headless and --screenshot mean nothing with them"},
      {{"--report-csv", "a.csv", "--start", "title", "--trace"},
       "--trace and --start mean nothing with them"},
      {{"--report", "--assets", "/art"}, "--assets means nothing with them"},
      {{"--check-assets", "/art", "--data", "/d"}, "--data means nothing with it"},
      {{"--check-assets", "/art", "--report"}, "--report means nothing with it"},
      {{"--check-assets", "/art", "--assets", "/art", "--headless", "1", "--report-csv", "a"},
       "--assets, --headless and --report-csv mean nothing with it"},
  };
  for (const Case& c : cases) {
    // Fresh options for each row, so that what one row managed to set before its refusal cannot
    // affect the next.
    ProgramOptions options;
    std::string errors;
    EXPECT_FALSE(parse(c.args, options, errors)) << c.args[0];
    EXPECT_THAT(errors, HasSubstr(c.reason));
  }
}

// One command line mixes options with a value and bare switches, so a switch that swallowed the
// following word, or a value taken for an option, would upset the fields checked below.
TEST(ProgramOptions, GoodOptionsAreRead) {
  ProgramOptions options;
  std::string errors;
  ASSERT_TRUE(parse({"--assets", "/art", "--data", "/tmp/d", "--headless", "2.5", "--screenshot",
                     "f.png", "--trace", "--start", "results", "--set", "sceneNum=20",
                     "--trace-art", "--calendar", "86400"},
                    options, errors))
      << errors;
  EXPECT_EQ(options.assetRoot, "/art");
  EXPECT_EQ(options.dataDir, "/tmp/d");
  // Exact comparison is fine here: 2.5 has an exact binary form.
  EXPECT_EQ(options.headlessSeconds, 2.5);
  EXPECT_EQ(options.screenshot, "f.png");
  EXPECT_TRUE(options.trace);
  EXPECT_TRUE(options.traceArt);
  EXPECT_EQ(options.calendar, 86400);
  EXPECT_EQ(options.startScene, "results");
  ASSERT_EQ(options.settings.size(), 1u);
  // The parser splits at the equals sign and keeps the value as text. Whether the name exists and
  // the value is in range is decided later, in runProgram.
  EXPECT_EQ(options.settings[0], std::make_pair(std::string("sceneNum"), std::string("20")));
}

TEST(ProgramOptions, HelpDocumentsEveryOption) {
  std::ostringstream out;
  printUsage(out);
  for (const char* option :
       {"--assets", "--data", "--headless", "--screenshot", "--trace", "--trace-art", "--calendar",
        "--start", "--set", "--check-assets", "--help"})
    EXPECT_THAT(out.str(), HasSubstr(option));
  // The help has to list scenes by class name too, not just the options.
  EXPECT_THAT(out.str(), HasSubstr("KemoWonderfulScene"));
}

TEST(Program, HeadlessRunTracesScenesAndStateAndWritesTheLastFrame) {
  harness::Game scratch(harness::withoutLaunch()); // a fresh data dir and a reset engine
  // The director is one instance for the whole process, so it is reset between the harness's use
  // of it and the program's own start.
  engine::Director::instance().reset();
  ProgramOptions options;
  options.dataDir = scratch.dataDir().string();
  options.headlessSeconds = 1;
  options.screenshot = (scratch.dataDir() / "frame.png").string();
  options.trace = true;
  options.startScene = "results";
  options.settings = {{"sceneNum", "20"}, {"moneySum", "250"}};
  std::ostringstream out, errors;
  EXPECT_EQ(runProgram(options, out, errors), 0) << errors.str();
  EXPECT_THAT(out.str(), HasSubstr("] scene KemoWonderfulScene"));
  // Game state lives in globals of this process, so the setting can be read back after the run has
  // ended.
  EXPECT_EQ(sceneNum, 20);
  SDL_Surface* frame = IMG_Load(options.screenshot.c_str());
  ASSERT_TRUE(frame);
  // The picture has the size of the design resolution, 1024 by 768.
  EXPECT_EQ(frame->w, 1024);
  EXPECT_EQ(frame->h, 768);
  SDL_FreeSurface(frame);
}

// The page's first art is what this trace names in the hub's first seconds: the pictures it
// shows and the music it plays, once each, and none of the first game's pictures, which are
// only decoded ahead meanwhile.
TEST(Program, ArtTraceNamesWhatTheHubAsksForNotWhatIsDecodedAhead) {
  harness::Game scratch(harness::withoutLaunch());
  engine::Director::instance().reset();
  ProgramOptions options;
  options.dataDir = scratch.dataDir().string();
  options.headlessSeconds = 3;
  options.traceArt = true;
  options.settings = {{"basicNumArr", "0,1,2,3,4"}}; // the luggage game comes first
  std::ostringstream out, errors;
  EXPECT_EQ(runProgram(options, out, errors), 0) << errors.str();
  // FileUtils outlives this test while `out` does not, so the hook is taken off here, before a
  // later test can ask for art and set off a trace into a stream that is gone.
  engine::FileUtils::instance().setArtAskedHook(nullptr);
  const std::string trace = out.str();
  EXPECT_THAT(trace, HasSubstr("] art trainGame/game_choose/game_choose_bg.png\n"));
  EXPECT_THAT(trace, HasSubstr("] art trainGame/music/bmg2.mp3\n"));
  EXPECT_THAT(trace, Not(HasSubstr("trainGame/find_bag/")));
  size_t backgrounds = 0;
  // Counts the hits by searching again from one character past the last. With a single hit at 40,
  // the search from 41 finds nothing and the count stays 1. The line break in the pattern ties it
  // to the end of the path.
  for (size_t at = trace.find("art trainGame/game_choose/game_choose_bg.png\n");
       at != std::string::npos;
       at = trace.find("art trainGame/game_choose/game_choose_bg.png\n", at + 1))
    ++backgrounds;
  EXPECT_EQ(backgrounds, 1u);
}

// The hub seeds its choices (who sits where, the light in the windows) from the calendar: a
// calendar given makes a run the same each time, and goes on with the game's time.
TEST(Program, AGivenCalendarGoesOnWithTheGameTimeFromWhereItWasSet) {
  harness::Game scratch(harness::withoutLaunch());
  engine::Director::instance().reset();
  ProgramOptions options;
  options.dataDir = scratch.dataDir().string();
  options.headlessSeconds = 2;
  options.calendar = 1'000'000'000;
  std::ostringstream out, errors;
  EXPECT_EQ(runProgram(options, out, errors), 0) << errors.str();
  // Two seconds of game time on 1,000,000,000 give 1,000,000,002. The tolerance of 1 allows for
  // whole seconds and the last frame, yet still rules out a calendar that stood still, which would
  // be 2 off.
  EXPECT_NEAR(static_cast<double>(engine::calendarSeconds()), 1'000'000'002.0, 1.0);
}

// Trying a scene without a data folder of its own never touches the saved progress: it runs
// on a scratch store, says so, and leaves nothing behind. With --data it uses that folder.
TEST(Program, TryingAScenePlaysOnAScratchStoreUnlessGivenAFolder) {
  struct Case {
    bool ownFolder;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string startScene;
  };
  // The rows cover a setting with a scene, a setting alone, which must be enough to bring in the
  // scratch store, and the same trial with a folder given.
  const Case cases[] = {
      {false, {{"sceneNum", "20"}, {"moneySum", "250"}}, "results"},
      {false, {{"moneySum", "250"}}, ""},
      {true, {{"sceneNum", "20"}, {"moneySum", "250"}}, "results"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownFolder ? "with --data" : "without --data");
    harness::Game child(harness::withoutLaunch()); // the child's saved progress, 0 coins
    const std::filesystem::path progress = child.dataDir() / "dataset.dat";
    // sqlite3_open creates a file that is missing, so without this check the query below could end
    // up reading a new, empty database.
    ASSERT_TRUE(std::filesystem::exists(progress));
    engine::Director::instance().reset();
    ProgramOptions options;
    if (c.ownFolder) options.dataDir = child.dataDir().string();
    options.headlessSeconds = 8; // the results have paid out by then
    options.startScene = c.startScene;
    options.settings = c.settings;
    std::ostringstream out, errors;
    ASSERT_EQ(runProgram(options, out, errors), 0) << errors.str();
    const std::string said = errors.str();
    const auto scratch = said.find("scratch store in ");
    // Compares two truths: the scratch message must appear when no folder was given and must be
    // absent when one was.
    EXPECT_EQ(scratch != std::string::npos, !c.ownFolder) << said;
    if (scratch != std::string::npos) {
      const std::string folder =
          said.substr(scratch + 17, said.find(' ', scratch + 17) - scratch - 17);
      EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
    // Reads the child's file through SQLite itself, not the game's store functions, so the answer
    // does not depend on which store the run last had open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(progress.c_str(), &db), SQLITE_OK);
    // Stays -1 when the table has no money row, since the callback is then not called. That is why
    // the check for untouched progress accepts anything up to 0, while the check for a payout
    // needs a real amount.
    int money = -1;
    sqlite3_exec(
        db, "SELECT value FROM varb WHERE key = 'money'",
        [](void* into, int, char** values, char**) {
          *static_cast<int*>(into) = values[0] ? std::atoi(values[0]) : 0;
          // Zero tells SQLite to carry on; another value would abort the query.
          return 0;
        },
        &money, nullptr);
    sqlite3_close(db);
    if (c.ownFolder && !c.startScene.empty())
      EXPECT_GT(money, 0);
    else
      EXPECT_LE(money, 0) << "coins paid into the child's progress";
    // Points the process-wide writable path back at the child's folder before `child` is destroyed
    // at the end of the round, because the run may have left it on a scratch folder that no longer
    // exists.
    engine::FileUtils::instance().setWritablePath(child.dataDir().string());
  }
}

// Only states the game itself can be in: anything else is refused before the game starts,
// with exit status 2 and the range in the message; the variable is left as it was.
TEST(Program, GameStateValuesOutOfTheGamesReachAreRefused) {
  struct Case {
    const char* name;
    const char* value;
    const char* reason;
  };
  // The rows sit just outside each range (6 and -1 for 0 to 5, 21 beside the lone 20), at the
  // limits of a 32-bit int and beyond them (99999999999), and on text that merely starts as a
  // number (12abc). The lists fail for a game out of range, a repeated game, too many games and a
  // negative one.
  const Case cases[] = {
      {"gameSucCount", "2147483647", "gameSucCount takes 0 to 5"},
      {"gameSucCount", "6", "gameSucCount takes 0 to 5"},
      {"gameSucCount", "-1", "gameSucCount takes 0 to 5"},
      {"moneySum", "2000000000", "moneySum takes 0 to 600"},
      {"moneySum", "-5", "moneySum takes 0 to 600"},
      {"moneySum", "99999999999", "moneySum takes 0 to 600"},
      {"moneySum", "12abc", "moneySum takes 0 to 600"},
      {"platform", "7", "platform takes 0 to 6"},
      {"platform", "-2147483648", "platform takes 0 to 6"},
      {"sceneNum", "6", "sceneNum takes 0 to 5, or 20"},
      {"sceneNum", "21", "sceneNum takes 0 to 5, or 20"},
      {"bagFallNum", "-1", "bagFallNum takes 0 to 9999"},
      {"energyFallNum", "2147483647", "energyFallNum takes 0 to 9999"},
      {"puzzleNum", "10000", "puzzleNum takes 0 to 9999"},
      {"gFirst", "2", "gFirst takes 0 or 1"},
      {"basicNumArr", "0,5", "basicNumArr takes up to five different games 0 to 4"},
      {"basicNumArr", "1,1", "basicNumArr takes up to five different games 0 to 4"},
      {"basicNumArr", "0,1,2,3,4,0", "basicNumArr takes up to five different games 0 to 4"},
      {"basicNumArr", "-1", "basicNumArr takes up to five different games 0 to 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // The variables are globals that earlier tests may have changed; the zeros expected below hold
    // only from this starting point.
    resetGameState();
    ProgramOptions options;
    options.headlessSeconds = 0;
    options.settings = {{c.name, c.value}};
    std::ostringstream out, errors;
    // Status 2 means refused before the start, as distinct from 1, which a run gives when its
    // screenshot fails.
    EXPECT_EQ(runProgram(options, out, errors), 2);
    EXPECT_THAT(errors.str(), HasSubstr(c.reason));
    EXPECT_THAT(errors.str(), HasSubstr(c.value));
    EXPECT_EQ(gameSucCount, 0);
    EXPECT_EQ(moneySum, 0);
    // Empty also rules out a list taken halfway: "0,5" must not leave the valid 0 behind.
    EXPECT_TRUE(basicNumArr.empty());
  }
}

TEST(Program, GameStateValuesAtTheEndsOfTheGamesReachAreTaken) {
  harness::Game scratch(harness::withoutLaunch());
  engine::Director::instance().reset();
  // Takes the top of most ranges, the bottom of others, the separate 20 of sceneNum, and all five
  // games at once.
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"gameSucCount", "5"}, {"moneySum", "600"},         {"platform", "6"},
      {"sceneNum", "20"},    {"bagFallNum", "0"},         {"puzzleNum", "9999"},
      {"gFirst", "0"},       {"basicNumArr", "4,0,3,1,2"}};
  ProgramOptions options;
  options.dataDir = scratch.dataDir().string();
  // With no seconds to play, the values read afterwards are those that were set, not what a game
  // made of them.
  options.headlessSeconds = 0;
  options.settings = settings;
  options.startScene = "title";
  std::ostringstream out, errors;
  EXPECT_EQ(runProgram(options, out, errors), 0) << errors.str();
  EXPECT_EQ(puzzleNum, 9999);
  // The order must survive as well as the contents, since the hub takes its next game from it; a
  // sorted list would fail here.
  EXPECT_EQ(basicNumArr, (std::vector<int>{4, 0, 3, 1, 2}));
}

TEST(ProgramOptions, HelpGivesWhatEachGameStateVariableTakes) {
  std::ostringstream out;
  printUsage(out);
  // The same ranges the refusals quote, so a range changed in one place but not in the help shows
  // up here.
  for (const char* range :
       {"gameSucCount: 0 to 5", "moneySum: 0 to 600", "platform: 0 to 6", "sceneNum: 0 to 5, or 20",
        "gFirst: 0 or 1", "basicNumArr: up to five different games"})
    EXPECT_THAT(out.str(), HasSubstr(range));
}

// A screenshot that cannot be written whole is reported, leaves no cut-off picture behind
// and makes the run fail.
TEST(Program, AScreenshotThatCannotBeWrittenFailsWithTheReason) {
  harness::Game scratch(harness::withoutLaunch());
  struct Case {
    const char* name;
    std::string path;
    rlim_t fileSizeLimit; // 0: none
    const char* reason;
  };
  // /dev/full can be opened but fails each write for want of space, the size limit fails a write
  // past 16,384 bytes, and the missing folder fails the opening itself. The reasons are the
  // system's own error texts.
  const Case cases[] = {
      {"a full disk", "/dev/full", 0, "No space left on device"},
      {"a disk that fills after 16 KB", (scratch.dataDir() / "cut.png").string(), 16 * 1024,
       "File too large"},
      {"a folder that is not there", (scratch.dataDir() / "none" / "frame.png").string(), 0,
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In a child process, so the size limit binds only this run.
    int pipeEnds[2];
    // After the fork the two processes share no memory, so the pipe brings the child's error text
    // back to the parent.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      if (c.fileSizeLimit) {
        signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        // Both the soft and the hard limit are set. The limit holds for the size of each file the
        // child writes, not for their sum.
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      engine::Director::instance().reset();
      ProgramOptions options;
      options.dataDir = scratch.dataDir().string();
      options.headlessSeconds = 0.5;
      options.screenshot = c.path;
      std::ostringstream out, errors;
      const int status = runProgram(options, out, errors);
      const std::string said = errors.str();
      // _exit ends the child without running the destructors or gtest's closing work it inherited,
      // which belong to the parent. Status 99 sets a failed pipe apart from the program's own
      // statuses.
      if (write(pipeEnds[1], said.data(), said.size()) < 0) _exit(99);
      _exit(status);
    }
    // The parent must give up its copy of the writing end before reading: while any copy is open,
    // read waits for more instead of reporting the end, and the loop below would hang.
    close(pipeEnds[1]);
    std::string said;
    char chunk[512];
    // Reads to the end before waiting for the child. The other way round, a child blocked on a
    // full pipe could not exit, and both would wait for each other.
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
      said.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself; one killed by a signal is
    // caught here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_THAT(said, HasSubstr("could not write the screenshot to " + c.path + ": " + c.reason));
    if (c.path != "/dev/full") {
      EXPECT_FALSE(std::filesystem::exists(c.path));
    }
  }
  EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

TEST(Program, UnknownGameStateNameIsRefused) {
  ProgramOptions options;
  options.headlessSeconds = 0;
  // The swapped letters are the input under test. Spelled as platform, the value 2 would be in
  // range and the setting accepted.
  options.settings = {{"platfrom", "2"}};
  std::ostringstream out, errors;
  EXPECT_NE(runProgram(options, out, errors), 0);
  EXPECT_THAT(errors.str(), HasSubstr("platfrom"));
}

// An art folder without trainGame/ would play as a black screen that looks like a game.
TEST(Program, AnArtFolderWithoutTrainGameIsRefusedAtTheStart) {
  harness::Game scratch(harness::withoutLaunch());
  // Makes an empty art folder, so the loop tries both a folder that does not exist and one that
  // exists without trainGame/ in it. Both must give the same message and status 2.
  std::filesystem::create_directories(scratch.dataDir() / "art");
  for (const std::string& folder :
       {std::string("/nonexistent"), (scratch.dataDir() / "art").string()}) {
    SCOPED_TRACE(folder);
    engine::Director::instance().reset();
    ProgramOptions options;
    options.assetRoot = folder;
    options.dataDir = scratch.dataDir().string();
    options.headlessSeconds = 0.1;
    std::ostringstream out, errors;
    EXPECT_EQ(runProgram(options, out, errors), 2);
    EXPECT_THAT(errors.str(), HasSubstr("--assets " + folder + " holds no trainGame/ folder"));
  }
}

} // namespace
