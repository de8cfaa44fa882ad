#pragma once
// The train-game program: its command-line options and how each mode runs.

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/plan.hpp"

struct ProgramOptions {
  std::string assetRoot; // empty: the generated placeholder pack
  std::string dataDir;   // empty: the per-user data directory
  std::optional<double> headlessSeconds;
  std::string screenshot;
  bool trace = false;
  bool traceArt = false;          // --trace-art: a line per art file a scene asks for
  std::optional<double> calendar; // --calendar SECONDS: the calendar's time at the start
  std::string startScene;
  std::vector<std::pair<std::string, std::string>> settings; // --set NAME=VALUE, in order
  std::string checkAssetsDir;
  bool report = false;   // --report: print the parents' report, then exit
  std::string reportCsv; // --report-csv FILE: write every kept answer, then exit
  int reportProfile = 0; // --profile N: only that child's report and answers; 0 every child
  bool reportProfileGiven = false;
  bool help = false;
  std::optional<autoplay::Plan> autoplay; // --autoplay[=PLAN]: the simulated child plays
};

// Fills options from argv; on a bad option writes why to `errors` and returns false.
bool parseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                         std::ostream& errors);
void printUsage(std::ostream& out);

// Runs the program; returns its exit status.
int runProgram(const ProgramOptions& options, std::ostream& out, std::ostream& errors);
int runProgram(int argc, char** argv);
