#include "richfile.h"

#include "richtext.h"

namespace lorvane {

// The control's own file operations read and write whole files, through memory; a save goes
// through QSaveFile, so a failed save never leaves a half-written script.
void loadrichfile(RichText &control, const QString &path) {
    control.setPlainTextMode(false);
    control.LoadFromFile(path);
}

void saverichfile(RichText &control, const QString &path) {
    control.setPlainTextMode(false);
    control.SaveToFile(path);
}

} // namespace lorvane
