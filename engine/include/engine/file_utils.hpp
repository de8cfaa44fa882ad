#pragma once
// Where the art comes from and where the game may write.

#include <functional>
#include <string>

namespace engine {

class FileUtils {
public:
  static FileUtils& instance();

  // The folder that holds trainGame/. Defaults to the placeholder pack of the build.
  void setAssetRoot(const std::string& dir);
  const std::string& assetRoot() const { return assetRoot_; }

  // Asset paths in the game are relative ("trainGame/..."); absolute paths pass unchanged.
  std::string fullPathForFilename(const std::string& relativePath) const;
  bool isFileExist(const std::string& path) const; // relative to the asset root, or absolute

  // The app's writable directory, without a trailing slash. Defaults to the
  // per-user data directory ($XDG_DATA_HOME/train-game or ~/.local/share/train-game).
  void setWritablePath(const std::string& dir);
  std::string writablePath() const;

  // Told after each write to the saved files has been committed, so a platform that keeps
  // them elsewhere too (a browser's storage) copies them there at once. Empty: nothing to do.
  void setSavedFilesChangedHook(std::function<void()> hook) {
    savedFilesChanged_ = std::move(hook);
  }
  void savedFilesChanged() const {
    if (savedFilesChanged_) savedFilesChanged_();
  }

  // Told each file of the art a scene asks for (a picture, a sound it plays, a particle
  // effect), by the name the game gives it: what a screen needs, as against what is only
  // decoded ahead in case. Empty: nothing to do.
  void setArtAskedHook(std::function<void(const std::string& path)> hook) {
    artAsked_ = std::move(hook);
  }
  void artAsked(const std::string& path) const {
    if (artAsked_) artAsked_(path);
  }

private:
  FileUtils();
  std::string assetRoot_;
  std::string writablePath_;
  std::function<void()> savedFilesChanged_;
  std::function<void(const std::string&)> artAsked_;
};

} // namespace engine
