/*
 * Passes the call on to the page's script, ignoring whatever it returns.
 */
#include "platform/web/WebSaves.h"

#include <emscripten/emscripten.h>

void StoreSavedFiles() {
    EM_ASM({ Module['glitzerSaves'].storeChanged(); });
}
