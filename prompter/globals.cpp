/*
 * One function-local static Globals; resetGlobals overwrites it with default values.
 */
#include "globals.h"

namespace lorvane {

namespace {
Globals &instance() {
    static Globals g;
    return g;
}
} // namespace

Globals &globals() {
    return instance();
}

void resetGlobals() {
    instance() = Globals{};
}

} // namespace lorvane
