#include "testmain.h"

#include <QByteArray>

#include <filesystem>

namespace {

// Before main(), so before any settings object exists: the program's settings go to a folder
// of its own under the build tree, however the program was started (by ctest or by hand), and
// a user's real settings are never read or rewritten. Programs of the suite that run at the
// same time do not share a settings file either.
__attribute__((constructor)) void isolateSettings() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string name = error ? std::string("unknown") : self.filename().string();
    qputenv("XDG_CONFIG_HOME", QByteArray(LORVANE_TEST_CONFIG_ROOT "/") + name.c_str());
}

} // namespace
