#pragma once
// One log call for the whole game. Lines go to standard error and to any
// capture a test has installed, so tests can read exactly what was logged.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// printf-style; the line is written without a trailing newline of its own.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every line after formatting. Returns an id for removeLogSink.
using LogSink = std::function<void(const std::string& line)>;
int addLogSink(LogSink sink);
void removeLogSink(int id);

// Silences standard error (the headless runs and tests keep their output short).
void setLogToStderr(bool enabled);

// Collects the lines logged while it lives.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  size_t count(const std::string& text) const;
  void clear() { lines_.clear(); }

private:
  int sinkId_;
  std::vector<std::string> lines_;
};

} // namespace engine
