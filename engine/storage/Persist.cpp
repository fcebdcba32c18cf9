#include "engine/storage/Persist.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void PersistStoredFiles() {
#ifdef __EMSCRIPTEN__
  // The page gathers the requests of one frame into one copy.
  EM_ASM({
    if (Module['persistStore']) Module['persistStore']();
  });
#endif
}

}  // namespace engine
