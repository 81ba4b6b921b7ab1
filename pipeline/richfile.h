#pragma once
// File routines for rich scripts: whole-file load into and save from the rich text control.

#include <QString>

namespace lorvane {

class RichText;

// Reads the whole file into memory, switches the control to rich mode and loads it from the
// memory copy (RTF, plain-text fallback). Throws lorvane::Error.
void loadrichfile(RichText &control, const QString &path);

// Switches the control to rich mode, writes its content as RTF into memory and then to the
// file (created or replaced). The file is written through a temporary file, so a failed
// save never leaves a half-written file behind. Throws lorvane::Error.
void saverichfile(RichText &control, const QString &path);

} // namespace lorvane
