#pragma once
// The eight animals of the game: the mascot and the seven passengers. Each has its own shape, so a
// child who cannot read knows them by their outline alone. The standing picture of each is the
// one to show wherever an animal stands for something (a profile, a card).

#include <array>
#include <string_view>

namespace generator {

struct Animal {
  std::string_view name;            // as the manifest's labels give it
  std::string_view kind;            // what it is
  std::string_view standingPicture; // below trainGame/: the first frame of its quiet loop
};

inline constexpr std::array<Animal, 8> kAnimals{{
    {"Vesk", "dinosaur", "game_choose/m_vk/map_vk_dynamic1/map_vk_dynamic1_1.png"},
    {"Quennet", "fox", "game_choose/qnt1/qnt_standby/qnt_standby1.png"},
    {"Zuna", "elephant", "game_choose/zuna2/zuna_standby/zuna_standby1.png"},
    {"Lumiro", "bird", "game_choose/lmr3/lmr_standby/lmr_standby1.png"},
    {"Mirel", "rabbit", "game_choose/mirel4/mirel_standby/mirel_standby1.png"},
    {"Pello", "frog", "game_choose/pello5/pello_standby/pello_standby1.png"},
    {"Rinka", "giraffe", "game_choose/rinka6/rinka_standby/rinka_standby1.png"},
    {"Dobo", "bear", "game_choose/dobo7/dobo_standby/dobo_standby1.png"},
}};

// The kind of the animal with the name, or empty.
constexpr std::string_view animalKind(std::string_view name) {
  for (const Animal& animal : kAnimals)
    if (animal.name == name) return animal.kind;
  return {};
}

} // namespace generator
