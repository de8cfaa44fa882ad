#include "assets/voices.hpp"
#include "engine/file_utils.hpp"

namespace assets {

std::string heardClip(const std::string& clip, const std::string& language,
                      const words::Catalogue& catalogue) {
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
  if (heardClip(clip, language, catalogue) != clip) return language;
  const auto entry = findAsset(clip);
  if (!entry || entry->keyword != "voice") return words::Catalogue::kSourceLanguage;
  return spokenLineOf(*entry).language;
}

} // namespace assets
