#pragma once
// Which pictures each scene loads, from the asset manifest, so that the engine decodes them
// on its worker threads as soon as a switch to that scene is asked for.

#include <string>
#include <vector>

// The manifest's pictures (and animation frames) a scene class may load, as asset paths.
std::vector<std::string> picturesOfScene(const std::string& sceneClass);

// From now on every scene switch starts decoding the next scene's pictures.
void decodePicturesAhead();
