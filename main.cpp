// Tilvane's entry point: the command line, the headless input script if one
// is named, then the editor's main sequence.

#include "editor/editor.h"
#include "platform/process.h"
#include "platform/script.h"

int main(int argc, char** argv) {
    setCommandLine(argc, argv);
    loadInputScript();
    runEditor();
}
