#include "app/pictures_ahead.hpp"

#include <map>

#include "assets/manifest.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/picture_decoder.hpp"

namespace {

// The manifest's groups each scene draws from; the hub scene also holds the dress-up shop.
const std::map<std::string, std::vector<std::string>>& groupsOfScenes() {
  static const std::map<std::string, std::vector<std::string>> groups = {
      {"KemoChooseScene", {"shared", "hub", "shop"}}, {"KemoStartScene", {"title"}},
      {"KemoEnergyScene", {"shared", "energy"}},      {"KemoFindBagScene", {"shared", "luggage"}},
      {"KemoFindChairScene", {"shared", "seat"}},     {"KemoFindFoodScene", {"shared", "food"}},
      {"KemoPuzzleScene", {"shared", "puzzle"}},      {"KemoWonderfulScene", {"shared", "results"}},
  };
  return groups;
}

} // namespace

std::vector<std::string> picturesOfScene(const std::string& sceneClass) {
  std::vector<std::string> pictures;
  const auto found = groupsOfScenes().find(sceneClass);
  if (found == groupsOfScenes().end()) return pictures;
  for (const auto& group : found->second) {
    for (const auto& entry : assets::manifest()) {
      if (entry.scene != group || entry.optional) continue;
      if (entry.kind == assets::AssetKind::Picture) pictures.push_back(entry.path);
      // A particle effect's picture lies beside its list.
      const std::string texture = entry.attribute("texture");
      if (entry.kind == assets::AssetKind::Particle && !texture.empty())
        pictures.push_back(entry.path.substr(0, entry.path.rfind('/') + 1) + texture);
    }
  }
  return pictures;
}

void decodePicturesAhead() {
  engine::Director::instance().setSceneRequestObserver([](const engine::Scene& next) {
    const std::string sceneClass = next.contentClassName();
    std::vector<std::string> fullPaths;
    for (const auto& path : picturesOfScene(sceneClass))
      fullPaths.push_back(engine::FileUtils::instance().fullPathForFilename(path));
    engine::PictureDecoder::instance().decodeAhead(sceneClass, fullPaths);
  });
}
