#include "app/program.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In a page the browser runs the frames, so only a start the game refused comes back here:
// the page shows the reason instead of a loading bar that never ends.
EM_JS(void, pageGameExited, (int status), {
  if (Module["gameExited"]) Module["gameExited"](status);
});
#endif

int main(int argc, char** argv) {
  const int status = runProgram(argc, argv);
#ifdef __EMSCRIPTEN__
  pageGameExited(status);
#endif
  return status;
}
