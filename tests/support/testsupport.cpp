#include "testmain.h"

#include <QByteArray>

#include <filesystem>

namespace {

// Before main(), so before any settings object exists: the program's settings go to a folder
// of its own under the build tree, however the program was started (by ctest or by hand), and
// a user's real settings are never read or rewritten. Programs of the suite that run at the
// same time do not share a settings file either: a program that runs as several tests at once
// is given a folder per test under the same root, which is kept.
__attribute__((constructor)) void isolateSettings() {
    const QByteArray root = LORVANE_TEST_CONFIG_ROOT "/";
    if (qgetenv("XDG_CONFIG_HOME").startsWith(root)) return;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string name = error ? std::string("unknown") : self.filename().string();
    qputenv("XDG_CONFIG_HOME", root + name.c_str());
}

} // namespace
