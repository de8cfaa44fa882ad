#pragma once
// `train-game --report` and `--report-csv FILE`: the parents' report of the
// saved progress in the data folder, without starting the game.

#include <iosfwd>
#include <string>

// Prints the report (when `printReport`) and writes every kept answer as CSV to
// `csvPath` (when not empty). Returns the exit status: non-zero, with a reason on
// `errors`, when the data folder holds no store or the CSV cannot be written.
int runReportMode(bool printReport, const std::string& csvPath, std::ostream& out,
                  std::ostream& errors);
