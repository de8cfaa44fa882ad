#include "app/report_mode.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"
#include "words/words.hpp"

namespace {

// Answers written out at a time, so a record of millions of answers needs little memory.
constexpr size_t kCsvPage = 5000;

bool sameFile(const struct stat& a, const std::string& path) {
  struct stat b {};
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why writing the CSV to `target` would destroy saved progress, or "" when it would not. The
// files are compared as the system knows them, so a link or another spelling of the same
// path is caught too; a saved game kept aside is a database as well.
std::string overwritesSavedProgress(const std::string& target, const std::string& store) {
  struct stat found {};
  if (stat(target.c_str(), &found) != 0) return {}; // a new file
  for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
    if (sameFile(found, store + companion)) return "it is the saved progress " + store + companion;
  }
  if (!S_ISREG(found.st_mode)) return {};
  std::ifstream in(target, std::ios::binary);
  char head[16] = {};
  if (in.read(head, sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0)
    return "it holds a database (a saved game?), not answers";
  return {};
}

// Terminal control characters in an answer could retitle or clear a parent's terminal:
// they, bytes that are not UTF-8 and the C1 controls are shown as escapes. Line ends are
// kept only where `keepLineEnds` says (the report's own lines).
std::string escapedForTerminal(const std::string& text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [&out](const char* format, unsigned value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
  };
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' && keepLineEnds) {
      out += '\n';
      ++i;
    } else if (byte < 0x20 || byte == 0x7f) {
      hex("\\x%02x", byte);
      ++i;
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
    } else {
      const size_t length = byte >= 0xf0 && byte <= 0xf4   ? 4
                            : byte >= 0xe0                 ? 3
                            : byte >= 0xc2 && byte <= 0xdf ? 2
                                                           : 0;
      bool whole = length > 0 && i + length <= text.size();
      for (size_t k = 1; whole && k < length; ++k)
        whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
      if (!whole) {
        hex("\\x%02x", byte);
        ++i;
        continue;
      }
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if (length == 2 && byte == 0xc2 && second < 0xa0)
        hex("\\u%04x", second); // U+0080 to U+009F
      else
        out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

learning::Answer escapedAnswer(learning::Answer answer) {
  for (std::string* text :
       {&answer.game, &answer.asked, &answer.expected, &answer.given, &answer.detail, &answer.day})
    *text = escapedForTerminal(*text, false);
  return answer;
}

std::string reportForTerminal() {
  const std::string today = learning::localDay(engine::calendarSeconds());
  const std::string firstDay = learning::dayBefore(today, parents::kChartDays - 1);
  std::vector<learning::Answer> answers = learning::keptAnswers();
  for (auto& answer : answers) answer = escapedAnswer(std::move(answer));
  std::vector<learning::DaySummary> folded = learning::foldedDays(firstDay);
  for (auto& day : folded) {
    day.game = escapedForTerminal(day.game, false);
    day.day = escapedForTerminal(day.day, false);
  }
  parents::Report report = parents::buildReport(answers, folded, learning::playDays(firstDay),
                                                today, learning::skippedStops(firstDay));
  parents::addPractice(report);
  // In the device's language, as the corner is.
  return escapedForTerminal(parents::reportText(report, words::deviceLanguage()), true);
}

bool writeCsvHeader(std::ostream& csv) {
  parents::writeAnswersCsvHeader(csv);
  return static_cast<bool>(csv);
}

// Every answer of the child whose store is open, a page at a time, with the child's number.
bool writeEveryAnswer(std::ostream& csv, int profile) {
  int64_t after = INT64_MIN;
  for (;;) {
    const std::vector<learning::Answer> page = learning::answersAfter(after, kCsvPage);
    parents::writeAnswersCsvRows(csv, page, profile);
    if (!csv) return false;
    if (page.size() < kCsvPage) return true;
    after = page.back().id;
  }
}

} // namespace

int runReportMode(bool printReport, const std::string& csvPath, int profile, std::ostream& out,
                  std::ostream& errors) {
  const std::string dir = engine::FileUtils::instance().writablePath();
  const std::string store = (std::filesystem::path(dir) / "dataset.dat").string();
  if (!csvPath.empty()) {
    if (const std::string why = overwritesSavedProgress(csvPath, store); !why.empty()) {
      errors << "train-game: --report-csv will not write over " << csvPath << ": " << why
             << "; choose another file\n";
      return 2;
    }
  }
  // Read only: a store the game would mend or move aside is reported, and left as it is.
  std::string whyNot;
  if (!dm_openForReading(whyNot)) {
    errors << "train-game: " << whyNot << "; choose the folder with --data DIR\n";
    return 1;
  }
  std::vector<profiles::Profile> children = profiles::children();
  if (profile != 0) {
    const auto asked = profiles::find(profile);
    if (!asked) {
      errors << "train-game: there is no child " << profile << " in " << dir << " (children:";
      for (const auto& child : children) errors << " " << child.slot;
      errors << ")\n";
      dm_close();
      return 1;
    }
    children = {*asked};
  }
  const bool headings = profiles::children().size() > 1;

  int status = 0;
  learning::takeReadError();
  // A record that stops being readable part of the way is not reported as if it were whole.
  const auto readWhole = [&errors, &status](const char* what) {
    const std::string why = learning::takeReadError();
    if (why.empty()) return;
    errors << "train-game: the " << what << " could not read every answer (" << why
           << "): the saved progress is damaged\n";
    status = 1;
  };
  std::ofstream csv;
  bool csvWritten = true;
  if (!csvPath.empty()) {
    csv.open(csvPath, std::ios::binary | std::ios::trunc);
    csvWritten = csv && writeCsvHeader(csv);
  }
  for (const profiles::Profile& child : children) {
    const std::string file = profiles::storeFileName(child.slot);
    std::error_code error;
    // A child added but never played has no store yet.
    const bool played =
        child.slot == 1 ||
        std::filesystem::symlink_status(std::filesystem::path(dir) / file, error).type() !=
            std::filesystem::file_type::not_found;
    if (printReport && headings) {
      const std::string& language = words::deviceLanguage();
      out << "== "
          << words::textIn(
                 "report.child", language,
                 {{"number", std::to_string(child.slot)},
                  {"name", escapedForTerminal(profiles::shownNameIn(child, language), false)}})
          << (child.name.empty() ? ""
                                 : " (" + profiles::pictureNameIn(child.picture, language) + ")")
          << " ==\n";
    }
    if (!played) {
      if (printReport)
        out << words::textIn("report.nothing_played", words::deviceLanguage()) << "\n\n";
      continue;
    }
    std::string whyNotRead;
    if (!dm_readStoreFile(file, whyNotRead)) {
      errors << "train-game: " << whyNotRead << "\n";
      status = 1;
      continue;
    }
    if (printReport) {
      out << reportForTerminal() << (headings ? "\n" : "") << std::flush;
      if (!out) {
        errors << "train-game: could not write the report (is the disk full?)\n";
        status = 1;
      }
      readWhole("report");
    }
    if (!csvPath.empty() && csvWritten) {
      csvWritten = writeEveryAnswer(csv, child.slot);
      readWhole("CSV");
    }
    dm_useStoreFile("dataset.dat");
  }
  if (!csvPath.empty()) {
    csv.close();
    if (!csvWritten || !csv) {
      errors << "train-game: could not write the answers to " << csvPath << "\n";
      status = 1;
    }
  }
  dm_close();
  return status;
}
