#include "assets/voices.hpp"
#include "engine/file_utils.hpp"

#include <optional>

namespace assets {

namespace {

struct InFolder {
  std::string clip;     // the voice's own place, "trainGame/music/032.mp3"
  std::string language; // the folder's
};

// A voice asked for in a language's folder, "trainGame/music/fr/032.mp3".
std::optional<InFolder> inLanguageFolder(const std::string& path) {
  const auto file = path.rfind('/');
  if (file == std::string::npos || file == 0) return std::nullopt;
  const auto folder = path.rfind('/', file - 1);
  const size_t from = folder == std::string::npos ? 0 : folder + 1;
  const std::string language = path.substr(from, file - from);
  if (language.empty() || language.size() > 3 ||
      language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
    return std::nullopt;
  InFolder asked{path.substr(0, from) + path.substr(file + 1), language};
  const auto entry = findAsset(asked.clip);
  if (!entry || entry->keyword != "voice") return std::nullopt;
  return asked;
}

} // namespace

std::string clipIn(const std::string& clip, const std::string& language) {
  const auto slash = clip.rfind('/');
  if (slash == std::string::npos) return language + "/" + clip;
  return clip.substr(0, slash + 1) + language + clip.substr(slash);
}

std::string heardClip(const std::string& clip, const std::string& language,
                      const words::Catalogue& catalogue) {
  // Asked in a language's folder, it is heard in that language whatever the child's.
  if (const auto asked = inLanguageFolder(clip)) {
    if (asked->language == words::Catalogue::kSourceLanguage) return asked->clip;
    return heardClip(asked->clip, asked->language, catalogue);
  }
  if (language == words::Catalogue::kSourceLanguage) return clip;
  const auto entry = findAsset(clip);
  if (!entry || entry->keyword != "voice") return clip;
  const SpokenLine line = spokenLineOf(*entry);
  // The food game's Chinese requests are Chinese in every language.
  if (line.language != words::Catalogue::kSourceLanguage) return clip;
  if (!catalogue.translates(language, line.id)) return clip;
  // Asked each time: in a page the art may still be arriving.
  const std::string own = voiceIn(clip, language);
  return engine::FileUtils::instance().isFileExist(own) ? own : clip;
}

std::string heardLanguage(const std::string& clip, const std::string& language,
                          const words::Catalogue& catalogue) {
  if (const auto asked = inLanguageFolder(clip))
    return heardLanguage(asked->clip, asked->language, catalogue);
  if (heardClip(clip, language, catalogue) != clip) return language;
  const auto entry = findAsset(clip);
  if (!entry || entry->keyword != "voice") return words::Catalogue::kSourceLanguage;
  return spokenLineOf(*entry).language;
}

} // namespace assets
