// Program entry: the command line, the hand-over to a running copy, the windows and the
// event loop (desktopstart.cpp).

#include "desktopstart.h"

int main(int argc, char **argv) {
    return lorvane::runProgram(argc, argv);
}
