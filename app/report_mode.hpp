#pragma once
// `train-game --report` and `--report-csv FILE`: the parents' report of the
// saved progress in the data folder, without starting the game.

#include <iosfwd>
#include <string>

// Prints the report (when `printReport`) and writes every kept answer as CSV to
// `csvPath` (when not empty), of the child numbered `profile` or, with 0, of every child
// (each under a heading of its own when there are several; the CSV's last column is the
// child's number). Returns the exit status: non-zero, with a reason on `errors`, when the
// data folder holds no store, there is no such child, or the CSV cannot be written.
int runReportMode(bool printReport, const std::string& csvPath, int profile, std::ostream& out,
                  std::ostream& errors);
