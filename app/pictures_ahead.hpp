#pragma once
// Which pictures each scene loads, from the asset manifest, so that the engine decodes them
// on its worker threads as soon as a switch to that scene is asked for.

#include <string>
#include <vector>

namespace engine {
class Scene;
}

// The manifest's pictures (and animation frames) a scene class may load, as asset paths.
std::vector<std::string> picturesOfScene(const std::string& sceneClass);

// The manifest's sounds a scene class may play, as asset paths.
std::vector<std::string> soundsOfScene(const std::string& sceneClass);

// The pictures a scene about to open draws from: its class, with "/journey" for the results
// of a whole journey and "/shop" for the hub that opens with the dress-up shop.
std::string pictureSetOf(const engine::Scene& scene);
// The sets of the scenes that most likely follow one, the likeliest first (the next stop's
// game after the hub, the results after a game, ...); none when nothing is likely.
std::vector<std::string> likelyNextPictureSets(const std::string& pictureSet);

// From now on every scene switch starts decoding the next scene's pictures (and, where the
// audio device can do it without holding up frames, its sounds), and every scene that opens
// starts decoding the pictures of the scene most likely to follow it.
void decodePicturesAhead();
