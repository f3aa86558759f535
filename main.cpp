// Tilvane's entry point: the command line and the signals that end the run,
// the headless input script if one is named (else the display, checked
// before anything is made on disk), then the editor's main sequence.

#include "editor/editor.h"
#include "platform/process.h"
#include "platform/script.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    setCommandLine(argc, argv);
    installSignalHandlers();
    loadInputScript();
    if (!scriptActive()) windowStart();
    runEditor();
}
