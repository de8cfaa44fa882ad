/*
 * Resolves asset names against a root directory and chooses the directory for the game's own data.
 */
#include "engine/file_utils.hpp"

#include <cstdlib>
#include <filesystem>

namespace engine {

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

FileUtils::FileUtils() {
#ifdef TRAIN_GAME_DEFAULT_ASSET_ROOT
  assetRoot_ = TRAIN_GAME_DEFAULT_ASSET_ROOT;
#else
  assetRoot_ = ".";
#endif
}

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = dir; }

std::string FileUtils::fullPathForFilename(const std::string& relativePath) const {
  // A path with a leading slash is not prefixed, so an absolute result can be passed in again.
  if (relativePath.empty() || relativePath.front() == '/') return relativePath;
  return assetRoot_ + "/" + relativePath;
}

bool FileUtils::isFileExist(const std::string& path) const {
  std::error_code error;
  // With the error code a missing or unreadable path gives false instead of an exception.
  return std::filesystem::is_regular_file(fullPathForFilename(path), error);
}

void FileUtils::setWritablePath(const std::string& dir) {
  writablePath_ = dir;
  while (writablePath_.size() > 1 && writablePath_.back() == '/') writablePath_.pop_back();
}

// A path that was set wins, then XDG_DATA_HOME, then HOME, then the working directory. Variables
// set to an empty string count as unset.
std::string FileUtils::writablePath() const {
  if (!writablePath_.empty()) return writablePath_;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/train-game";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/train-game";
  return "./train-game-data";
}

} // namespace engine
