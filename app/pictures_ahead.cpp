#include "app/pictures_ahead.hpp"

#include <map>
#include <set>

#include "assets/manifest.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/picture_decoder.hpp"
#include "store/game_state.hpp"

namespace {

// The manifest's groups each scene draws from; the hub scene also holds the dress-up shop.
const std::map<std::string, std::vector<std::string>>& groupsOfScenes() {
  static const std::map<std::string, std::vector<std::string>> groups = {
      {"KemoChooseScene", {"shared", "hub", "shop"}},
      {"KemoStartScene", {"title"}},
      {"KemoEnergyScene", {"shared", "energy"}},
      {"KemoFindBagScene", {"shared", "luggage"}},
      {"KemoFindChairScene", {"shared", "seat"}},
      {"KemoFindFoodScene", {"shared", "food"}},
      {"KemoPuzzleScene", {"shared", "puzzle"}},
      {"KemoWonderfulScene", {"shared", "results"}},
      {"KemoDepotScene", {"parents"}},
  };
  return groups;
}

// Scenes that show their optional pictures whenever the art has them (the depot's twinkling
// stars and the sleeping train's breath, the energy game's friend, the patterns on the bags);
// elsewhere an optional picture may never be loaded.
bool showsOptionalPictures(const std::string& sceneClass) {
  return sceneClass == "KemoDepotScene" || sceneClass == "KemoEnergyScene" ||
         sceneClass == "KemoFindBagScene";
}

// The game each entry of basicNumArr starts from the hub.
const char* gameOfNumber(int number) {
  switch (number) {
  case 0:
    return "KemoFindBagScene";
  case 1:
    return "KemoFindChairScene";
  case 2:
    return "KemoPuzzleScene";
  case 3:
    return "KemoFindFoodScene";
  case 4:
    return "KemoEnergyScene";
  default:
    return "";
  }
}

std::vector<std::string> fullPathsOf(const std::string& sceneClass) {
  std::vector<std::string> fullPaths;
  for (const auto& path : picturesOfScene(sceneClass))
    fullPaths.push_back(engine::FileUtils::instance().fullPathForFilename(path));
  return fullPaths;
}

std::string classOfSet(const std::string& pictureSet) {
  return pictureSet.substr(0, pictureSet.find('/'));
}

} // namespace

std::vector<std::string> picturesOfScene(const std::string& sceneClass) {
  // What a scene shows as it opens (its pictures, the first frame of each animation) comes
  // before the later frames, which have until their animation gets there.
  std::vector<std::string> first, later;
  const auto found = groupsOfScenes().find(sceneClass);
  if (found == groupsOfScenes().end()) return first;
  for (const auto& group : found->second) {
    for (const auto& entry : assets::manifest()) {
      if (entry.scene != group || (entry.optional && !showsOptionalPictures(sceneClass))) continue;
      if (entry.kind == assets::AssetKind::Picture)
        (entry.keyword == "anim" && entry.number > 1 ? later : first).push_back(entry.path);
      // A particle effect's picture lies beside its list.
      const std::string texture = entry.attribute("texture");
      if (entry.kind == assets::AssetKind::Particle && !texture.empty())
        first.push_back(entry.path.substr(0, entry.path.rfind('/') + 1) + texture);
    }
  }
  first.insert(first.end(), later.begin(), later.end());
  // Particle effects share their pictures: each is listed once.
  std::set<std::string> seen;
  std::erase_if(first, [&](const std::string& path) { return !seen.insert(path).second; });
  return first;
}

std::vector<std::string> soundsOfScene(const std::string& sceneClass) {
  std::vector<std::string> sounds;
  const auto found = groupsOfScenes().find(sceneClass);
  if (found == groupsOfScenes().end()) return sounds;
  for (const auto& group : found->second) {
    for (const auto& entry : assets::manifest()) {
      if (entry.scene == group && entry.kind == assets::AssetKind::Sound && !entry.optional)
        sounds.push_back(entry.path);
    }
  }
  return sounds;
}

std::string pictureSetOf(const engine::Scene& scene) {
  const std::string sceneClass = scene.contentClassName();
  // The results scene and the hub each show two different sets: the journey's result beside
  // a game's, the hub with the dress-up shop open beside the station. Both are told by the
  // journey's state as the switch is asked for.
  if (sceneClass == "KemoWonderfulScene" && sceneNum == 20) return sceneClass + "/journey";
  if (sceneClass == "KemoChooseScene" && newPersent1) return sceneClass + "/shop";
  return sceneClass;
}

std::vector<std::string> likelyNextPictureSets(const std::string& pictureSet) {
  if (pictureSet == "KemoChooseScene" || pictureSet == "KemoChooseScene/shop") {
    if (platform >= 5 || basicNumArr.empty()) return {"KemoWonderfulScene/journey"};
    return {gameOfNumber(basicNumArr.front())};
  }
  if (pictureSet == "KemoWonderfulScene") return {"KemoChooseScene"};
  if (pictureSet == "KemoWonderfulScene/journey") return {"KemoChooseScene/shop"};
  if (pictureSet == "KemoStartScene") return {"KemoChooseScene"};
  // The train sleeps until the next day: nothing is worth holding for so long.
  if (pictureSet == "KemoDepotScene") return {};
  // A mini-game ends in its result, or in the station when the child leaves it early; what
  // is left of the station's pictures is kept for that.
  if (groupsOfScenes().count(pictureSet)) return {"KemoWonderfulScene", "KemoChooseScene"};
  return {};
}

void decodePicturesAhead() {
  auto& director = engine::Director::instance();
  // Without workers (in a page) a scene's first visit makes room for all it may load, from
  // the sizes the manifest lays pictures out at (4 bytes a pixel): a picture not ready costs
  // the frame that loads it. Workers decode what fits in the moments before a switch, and
  // the station's pictures kept from before are worth more to them than that room.
  if (!engine::PictureDecoder::instance().decodesInParallel()) {
    std::map<std::string, size_t> sizes;
    for (const auto& entry : assets::manifest()) {
      if (entry.kind != assets::AssetKind::Picture) continue;
      sizes[engine::FileUtils::instance().fullPathForFilename(entry.path)] =
          static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
    }
    engine::PictureDecoder::instance().announceSizes(sizes);
  }
  // The set asked for last; the scene's entry may change the state it was told by.
  static std::string requested;
  requested.clear();
  director.setSceneRequestObserver([](const engine::Scene& next) {
    requested = pictureSetOf(next);
    engine::PictureDecoder::instance().decodeAhead(requested, fullPathsOf(classOfSet(requested)));
    engine::AudioEngine::instance().prepareEffects(soundsOfScene(classOfSet(requested)));
  });
  // Once a scene has opened, the pictures of the one that most likely follows it are decoded
  // in the time it runs, so that the switch to it finds them ready.
  director.addSceneChangeObserver([](engine::Scene& entered) {
    const std::string here =
        classOfSet(requested) == entered.contentClassName() ? requested : pictureSetOf(entered);
    std::vector<engine::PictureDecoder::Candidate> candidates;
    for (const auto& next : likelyNextPictureSets(here))
      candidates.push_back({next, fullPathsOf(classOfSet(next))});
    engine::PictureDecoder::instance().decodeLikelyNext(candidates);
  });
}
