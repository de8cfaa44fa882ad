# The static WebAssembly libraries made by web/build-libs.sh, under the names the native
# build finds through pkg-config, so the game's own CMake files stay the same for both.
# They are linked by their full paths: the compiler's own ports would try to download.
if(NOT TRAIN_GAME_WEB_LIBS OR NOT EXISTS ${TRAIN_GAME_WEB_LIBS}/complete)
  message(FATAL_ERROR "TRAIN_GAME_WEB_LIBS must name the folder web/build-libs.sh printed")
endif()
# A page comes over a line before it plays: the game's code is built for size.
string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-Os" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
set(TRAIN_GAME_TESTS OFF CACHE BOOL "" FORCE)
set(TRAIN_GAME_BENCH OFF CACHE BOOL "" FORCE)

function(train_game_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(lib ${ARGN})
    list(APPEND paths ${TRAIN_GAME_WEB_LIBS}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(
    ${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}"
                       INTERFACE_INCLUDE_DIRECTORIES
                       "${TRAIN_GAME_WEB_LIBS}/include;${TRAIN_GAME_WEB_LIBS}/include/SDL2")
endfunction()

train_game_web_library(PkgConfig::SDL2 SDL2_mixer SDL2_image SDL2)
train_game_web_library(PkgConfig::PLIST plist-2.0)
train_game_web_library(SQLite::SQLite3 sqlite3)
# Names in any script: SDL2_ttf shaping with HarfBuzz on FreeType, as on the desktop.
train_game_web_library(PkgConfig::SDL2_TTF SDL2_ttf harfbuzz freetype)
