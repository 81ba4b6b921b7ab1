#pragma once
// The temporary-file routines.

#include <QString>

namespace lorvane {

// The system folder that stands in for the Windows folder in the temporary-folder fallbacks:
// the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), a folder the user always owns.
// Throws lorvane::Error when the system names none.
QString windowsfolder();

// A folder for temporary files, created when missing: the system's temporary folder ($TMPDIR,
// else /tmp), else windowsfolder() + "/TEMP", else "/TEMP", else "/TMP". Throws
// lorvane::Error when none of them exists or can be created, naming each folder tried with
// the system's text for why it could not be used.
QString tempfolder();

// Creates a new, empty file "~" + hexadecimal number + ".tmp" in tempfolder(), never opening
// one that already exists, and returns its full path. Throws lorvane::Error on failure.
QString tempfilename();

} // namespace lorvane
