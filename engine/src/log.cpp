/*
 * Formats printf-style messages and passes each finished line to stderr and to the registered
 * sinks, all held in one function-local state. LogCapture registers a sink that stores lines until
 * its destructor removes it, so code can search what was logged in between.
 */
#include "engine/log.hpp"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::map<int, LogSink> sinks;
  int nextId = 1;
  bool toStderr = true;
};

LogState& state() {
  static LogState s;
  return s;
}

} // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // This pass only measures. It uses up the argument list it reads, so it gets the copy and leaves
  // args for the real formatting below.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);

  auto& s = state();
  if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
  // A sink may remove itself while it runs, so walk a copy.
  const auto sinks = s.sinks;
  for (const auto& [id, sink] : sinks) sink(line);
}

int addLogSink(LogSink sink) {
  auto& s = state();
  const int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void removeLogSink(int id) { state().sinks.erase(id); }

void setLogToStderr(bool enabled) { state().toStderr = enabled; }

LogCapture::LogCapture()
    : sinkId_(addLogSink([this](const std::string& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() { removeLogSink(sinkId_); }

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

size_t LogCapture::count(const std::string& text) const {
  size_t n = 0;
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

} // namespace engine
