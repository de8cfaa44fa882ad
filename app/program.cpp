/*
 * Turns the command line into one run of the game and an exit status. The arguments are parsed
 * into a ProgramOptions, where options that contradict each other are refused, and only then acted
 * on: help, the art checker and the report return before any game exists. A playing run keeps a
 * fixed order: folders, game-state variables, the application object, then tracing, calendar and
 * simulated child, and last the window or the headless runner. Later steps count on earlier ones,
 * above all on the store's folder being settled. Refused options give status 2.
 */
#include "app/program.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "app/app_delegate.hpp"
#include "app/art_arrival.hpp"
#include "app/game_state_settings.hpp"
#include "app/report_mode.hpp"
#include "app/scene_names.hpp"
#include "assets/asset_checker.hpp"
#include "autoplay/autoplayer.hpp"
#include "engine/clock.hpp"
#include "engine/desktop.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/headless.hpp"
#include "engine/log.hpp"
#include "store/game_state.hpp"
#include "words/words.hpp"

namespace {

// strtod rather than from_chars: the browser build's C++ library has no floating-point
// from_chars. The game never changes the C locale, so the decimal point is always a dot.
bool parseSeconds(const std::string& text, double& seconds) {
  // Plain decimals only, as from_chars reads them: no sign, spaces, hex or "inf".
  if (text.empty() || text.find_first_not_of("0123456789.eE-") != std::string::npos ||
      text.front() == '-')
    return false;
  char* rest = nullptr;
  // strtod reports a number out of range only through errno and never clears it, so an old error
  // would make a good number fail. "1e999" is refused this way, while "1.5.2" is refused because
  // rest stops at the second dot. The caller's variable is written even when the answer is false.
  errno = 0;
  seconds = std::strtod(text.c_str(), &rest);
  // Infinity and not-a-number are no length of time: a run must end.
  return errno == 0 && rest == text.c_str() + text.size() && std::isfinite(seconds) && seconds >= 0;
}

// One line per scene change and per change of a game-state variable, with the game time.
void installTrace(std::ostream& out) {
  auto& director = engine::Director::instance();
  // The stream is held by reference here and in the frame observer below, so it must outlive the
  // director's use of both.
  director.addSceneChangeObserver([&out](engine::Scene& scene) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", engine::gameTime());
    out << "[" << time << "] scene " << scene.contentClassName() << "\n" << std::flush;
  });
  // The values at this moment are the baseline, so what --set chose before is not printed as a
  // change. The map is shared because a std::function may be copied, and each copy must compare
  // with the same last values.
  auto last = std::make_shared<std::map<std::string, std::string>>();
  for (const auto& [name, value] : gameStateValues()) (*last)[name] = value;
  director.addFrameObserver([&out, last] {
    for (const auto& [name, value] : gameStateValues()) {
      // A reference into the map: assigning to it below is what keeps a change from being printed
      // again on the next frame. A name not met before starts as an empty text, so it is printed
      // once it has a value.
      auto& known = (*last)[name];
      if (known == value) continue;
      known = value;
      char time[32];
      std::snprintf(time, sizeof time, "%.3f", engine::gameTime());
      out << "[" << time << "] " << name << " = " << value << "\n" << std::flush;
    }
  });
}

// One line per file of the art a scene asks for, with the game time: what a screen needs.
void installArtTrace(std::ostream& out) {
  // Flushing each line keeps the trace whole up to the last file asked for, even when the run ends
  // abruptly.
  engine::FileUtils::instance().setArtAskedHook([&out](const std::string& path) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", engine::gameTime());
    out << "[" << time << "] art " << path << "\n" << std::flush;
  });
}

// The report and the checker read and exit: any option about playing would be silently
// ignored, so a parent or a script that gave one is told instead.
bool refuseOptionsTheModeIgnores(const ProgramOptions& options, std::ostream& errors) {
  const bool reporting = options.report || !options.reportCsv.empty();
  const bool checking = !options.checkAssetsDir.empty();
  // Help comes first in runProgram too, so beside --help nothing needs refusing.
  if (options.help || (!reporting && !checking)) return true;
  std::vector<const char*> ignored;
  if (!options.assetRoot.empty()) ignored.push_back("--assets");
  if (options.headlessSeconds) ignored.push_back("--headless");
  if (!options.screenshot.empty()) ignored.push_back("--screenshot");
  if (options.trace) ignored.push_back("--trace");
  if (options.traceArt) ignored.push_back("--trace-art");
  if (options.calendar) ignored.push_back("--calendar");
  if (!options.startScene.empty()) ignored.push_back("--start");
  if (!options.settings.empty()) ignored.push_back("--set");
  if (options.autoplay) ignored.push_back("--autoplay");
  // The checker returns before the data folder or a report is looked at, so these are ignored as
  // well; a report does use --data. --profile needs no entry: without a report option it has been
  // refused already, and with one that option is named here.
  if (checking) {
    if (!options.dataDir.empty()) ignored.push_back("--data");
    if (options.report) ignored.push_back("--report");
    if (!options.reportCsv.empty()) ignored.push_back("--report-csv");
  }
  if (ignored.empty()) return true;
  errors << "train-game: " << (checking ? "--check-assets" : "--report and --report-csv")
         << " only read and exit, so ";
  // Three names come out as "--trace, --set and --autoplay": nothing before the first, " and "
  // before the last, a comma before those between. Two names get only the " and ".
  for (size_t i = 0; i < ignored.size(); ++i)
    errors << (i == 0 ? "" : i + 1 == ignored.size() ? " and " : ", ") << ignored[i];
  errors << (ignored.size() == 1 ? " means" : " mean") << " nothing with "
         << (checking ? "it" : "them") << "\n";
  return false;
}

// A try of a scene (--start, --set) without a folder of its own plays on a scratch store, so
// trying the results screen never pays coins into a child's real progress. Removed at exit.
class ScratchData {
public:
  // A constructor that fails leaves folder() empty, and the caller must check for that before
  // using it. When the system names no temporary folder, the current one is used.
  explicit ScratchData(std::ostream& errors) {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) base = ".";
    std::string pattern = (base / "train-game-try-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the six X's in place, so it needs
    // a writable string that ends in them. Two tries at the same time therefore get different
    // stores.
    if (!mkdtemp(pattern.data())) {
      errors << "train-game: could not make a scratch folder in " << base.string()
             << " for the try; give --data DIR\n";
      return;
    }
    // Set only once the folder exists, so the destructor removes nothing this object did not make.
    folder_ = pattern;
    errors << "train-game: trying a scene on a scratch store in " << folder_
           << " (removed at exit); the saved progress is not touched (--data DIR to choose)\n";
  }
  ~ScratchData() {
    std::error_code ignored;
    // The error_code form does not throw, which a destructor must not do; a folder that can't be
    // removed is left behind silently.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // One object owns the folder: a copy would delete it while the other still plays on it.
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;
  const std::string& folder() const { return folder_; }

private:
  std::string folder_;
};

} // namespace

void printUsage(std::ostream& out) {
  out << "usage: train-game [options]\n"
         "\n"
         "Plays the train journey game in a window. Options:\n"
         "  --assets DIR          the folder that holds trainGame/ (default: the placeholder\n"
         "                        pack generated by the build)\n"
         "  --data DIR            where the saved progress (dataset.dat) lives (default: the\n"
         "                        per-user data directory; with --start or --set, a scratch\n"
         "                        folder removed at exit)\n"
         "  --headless SECONDS    run that many seconds of game time (a finite number)\n"
         "                        without a window or sound, as fast as the machine\n"
         "                        allows, then exit\n"
         "  --screenshot FILE     with --headless: write the last frame (1024x768) as a PNG\n"
         "  --trace               print a line per scene change and per game-state change\n"
         "  --trace-art           print a line per art file a scene asks for (a picture, a\n"
         "                        sound it plays, a particle effect)\n"
         "  --calendar SECONDS    play as if the calendar said SECONDS since 1970 at the\n"
         "                        start: the same random choices each run\n"
         "  --start SCENE         start in another scene instead of the hub:\n";
  // Scenes and variable ranges are printed from the program's own lists, so they follow changes
  // there. The option texts around them are fixed and must be kept in step with
  // parseProgramOptions by hand.
  for (const auto& scene : namedScenes())
    out << "                          " << scene.className << " (or " << scene.shortName
        << "): " << scene.description << "\n";
  out << "  --set NAME=VALUE      set a game-state variable before the first scene, e.g.\n"
         "                        --set platform=5, --set moneySum=250, --set basicNumArr=0,3,1;\n"
         "                        each takes only what the game itself can reach:\n";
  printGameStateRanges(out);
  out << "  --check-assets DIR    check an art folder (holding trainGame/) against the list\n"
         "                        of pictures and sounds the game needs, then exit\n"
         "  --report              print the parents' report of the saved progress (see\n"
         "                        --data), then exit\n"
         "  --report-csv FILE     write every kept answer to FILE as CSV, then exit\n"
         "  --profile N|all       with --report or --report-csv: only child N (1 to 4, as\n"
         "                        the report numbers them) or every child (the default)\n"
         "  --autoplay[=PLAN]     a simulated child plays one whole journey by touch and\n"
         "                        checks its stars and coins; exit 0 when all is as the\n"
         "                        rules say. PLAN: perfect (default), mistakes=N, hints,\n"
         "                        seed=S, child=N (the card it taps when asked who is\n"
         "                        playing), speed=N (the game's clock N times as fast),\n"
         "                        joined with commas (mistakes=1,seed=7)\n"
         "  --help                show this text\n";
}

// Stops at the first bad argument with false, leaving the options partly filled, so they must not
// be used then. A value option given twice keeps the last value, while each --set is added and
// applied in the order given.
bool parseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                         std::ostream& errors) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the current one, whatever it looks like: "--assets --trace" makes
    // "--trace" the folder. It moves the loop's own index on, so the value is not read again as an
    // option.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        errors << "train-game: " << arg << " needs a value (see --help)\n";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--assets") {
      if (!value(options.assetRoot)) return false;
    } else if (arg == "--data") {
      if (!value(options.dataDir)) return false;
    } else if (arg == "--headless") {
      if (!value(text)) return false;
      double seconds = 0;
      if (!parseSeconds(text, seconds)) {
        errors << "train-game: --headless wants a number of seconds (finite, not negative), not \""
               << text << "\"\n";
        return false;
      }
      options.headlessSeconds = seconds;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return false;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--trace-art") {
      options.traceArt = true;
    } else if (arg == "--calendar") {
      double seconds = 0;
      if (!value(text)) return false;
      // The upper bound also keeps the later conversion to a 64-bit whole number in range.
      if (!parseSeconds(text, seconds) || seconds > 1e11) {
        errors << "train-game: --calendar wants seconds since 1970 (not negative), not \"" << text
               << "\"\n";
        return false;
      }
      options.calendar = seconds;
    } else if (arg == "--start") {
      if (!value(options.startScene)) return false;
      if (!findNamedScene(options.startScene)) {
        errors << "train-game: there is no scene \"" << options.startScene
               << "\" (see --help for the list)\n";
        return false;
      }
    } else if (arg == "--set") {
      if (!value(text)) return false;
      // Splits at the first '=', so "basicNumArr=0,3,1" gives the name basicNumArr and the value
      // "0,3,1". An empty name is refused here; unknown names and bad or empty values are left to
      // applyGameStateSetting, once the run begins.
      const auto equals = text.find('=');
      if (equals == std::string::npos || equals == 0) {
        errors << "train-game: --set wants NAME=VALUE, not \"" << text << "\"\n";
        return false;
      }
      options.settings.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    } else if (arg == "--report") {
      options.report = true;
    } else if (arg == "--report-csv") {
      if (!value(options.reportCsv)) return false;
    } else if (arg == "--profile") {
      if (!value(text)) return false;
      if (text == "all") {
        // Zero stands for every child, which is why the numbers start at 1.
        options.reportProfile = 0;
      } else if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') {
        options.reportProfile = text[0] - '0';
      } else {
        errors << "train-game: --profile wants a child's number, 1 to 4, or all, not \"" << text
               << "\"\n";
        return false;
      }
      // The number alone can't tell "--profile all" from no option at all, and the check after the
      // loop needs to know.
      options.reportProfileGiven = true;
    } else if (arg == "--autoplay" || arg.rfind("--autoplay=", 0) == 0) {
      std::string why;
      autoplay::Plan plan;
      // "--autoplay" is 10 characters and the plan starts after the '=', at 11:
      // "--autoplay=mistakes=1" passes on "mistakes=1". Both "--autoplay" and "--autoplay=" pass
      // an empty plan.
      if (!autoplay::parsePlan(arg.size() > 10 ? arg.substr(11) : "", plan, why)) {
        errors << "train-game: --autoplay: " << why << "\n";
        return false;
      }
      options.autoplay = plan;
    } else if (arg == "--check-assets") {
      if (!value(options.checkAssetsDir)) return false;
    } else {
      errors << "train-game: unknown option \"" << arg << "\" (see --help)\n";
      return false;
    }
  }
  // Rules between options wait until all arguments are read, so their order on the command line
  // doesn't matter. What counts is that --headless was given, not its value: 0 seconds will do.
  if (!options.screenshot.empty() && !options.headlessSeconds) {
    errors << "train-game: --screenshot works only with --headless SECONDS\n";
    return false;
  }
  if (options.reportProfileGiven && !options.report && options.reportCsv.empty()) {
    errors << "train-game: --profile goes with --report or --report-csv\n";
    return false;
  }
  if (options.autoplay && !options.startScene.empty()) {
    errors << "train-game: --autoplay plays a whole journey from the start, not with --start\n";
    return false;
  }
  return refuseOptionsTheModeIgnores(options, errors);
}

int runProgram(const ProgramOptions& options, std::ostream& out, std::ostream& errors) {
  if (options.help) {
    printUsage(out);
    return 0;
  }
  if (!options.checkAssetsDir.empty()) return assets::checkAssets(options.checkAssetsDir, out);

  auto& files = engine::FileUtils::instance();
  if (!options.assetRoot.empty()) {
#ifndef __EMSCRIPTEN__
    // Without trainGame/ every picture is missing: a black screen that looks like a game.
    // (The page names its own folder, whose art may still be arriving.)
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(options.assetRoot) / "trainGame",
                                       error)) {
      errors << "train-game: --assets " << options.assetRoot
             << " holds no trainGame/ folder; give the folder that holds trainGame/\n";
      return 2;
    }
#endif
    files.setAssetRoot(options.assetRoot);
  }
  // Must come before the report reads the store and before the launch steps open it.
  if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
  if (options.report || !options.reportCsv.empty())
    return runReportMode(options.report, options.reportCsv, options.reportProfile, out, errors);
  // Declared before the application, the simulated child and the runner, so it is destroyed after
  // them: the scratch folder goes only when nothing here plays on it any more. A return on an
  // error below removes it too.
  std::unique_ptr<ScratchData> scratch;
  if (options.dataDir.empty() && (!options.startScene.empty() || !options.settings.empty())) {
    scratch = std::make_unique<ScratchData>(errors);
    if (scratch->folder().empty()) return 1;
    files.setWritablePath(scratch->folder());
  }
  // Applied before the application object exists, so the first scene already finds these values.
  // The first refused one ends the run, though those before it have been set.
  for (const auto& [name, value] : options.settings) {
    if (!applyGameStateSetting(name, value, errors)) return 2;
  }

  AppDelegate app;
  // The lookup is not checked again: parsing has refused names that are not in the list, and
  // options filled in any other way must keep to that.
  if (!options.startScene.empty()) app.setFirstScene(findNamedScene(options.startScene)->create);
  if (options.trace) installTrace(out);
  if (options.traceArt) installArtTrace(out);
#ifdef __EMSCRIPTEN__
  waitForEachScenesArtInThePage();
#endif
  if (options.calendar) {
    // The calendar goes on with the game's time from there: the same choices each run.
    const auto start = static_cast<int64_t>(*options.calendar);
    // Taken now because the game's clock need not stand at zero. With --calendar 1000, 2.7 seconds
    // of game time later the calendar says 1002, as fractions are dropped. Both numbers are
    // captured by value, since the source may be asked after this block has ended.
    const double began = engine::gameTime();
    engine::setCalendarSecondsSource(
        [start, began] { return start + static_cast<int64_t>(engine::gameTime() - began); });
  }
  // Lives outside the block because its verdict is asked for after the run. It reports to the
  // trace stream only with --trace, and is started before the launch so that it is there from the
  // first scene.
  std::unique_ptr<autoplay::Autoplayer> child;
  if (options.autoplay) {
    child =
        std::make_unique<autoplay::Autoplayer>(*options.autoplay, options.trace ? &out : nullptr);
    child->start();
  }

  if (!options.headlessSeconds) {
    const int status = engine::runDesktop(app);
    // A window that failed keeps its own status; the child's verdict decides only after a run that
    // ended well.
    return child && status == 0 ? child->verdict(errors) : status;
  }

  engine::HeadlessRunner runner;
  if (!runner.launch(app)) return 1;
  // The seconds are game time, so a long run may take far less on the wall clock. The screenshot
  // comes after it and shows the frame the run ended on.
  runner.advance(*options.headlessSeconds);
  std::string whyNot;
  if (!options.screenshot.empty() && !runner.screenshot(options.screenshot, &whyNot)) {
    errors << "train-game: could not write the screenshot to " << options.screenshot << ": "
           << whyNot << "\n";
    return 1;
  }
  // A screenshot that could not be written has already returned 1, so with both options the
  // verdict is given only once the picture is saved.
  return child ? child->verdict(errors) : 0;
}

int runProgram(int argc, char** argv) {
  ProgramOptions options;
  // Skips the program's own name, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!parseProgramOptions(args, options, std::cerr)) return 2;
  // The parents' corner speaks the device's language, and so does a child until a parent
  // chooses another.
  words::setDeviceLanguage(words::languageFor(words::deviceLocales()));
  return runProgram(options, std::cout, std::cerr);
}
