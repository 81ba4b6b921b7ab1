#pragma once
// The temporary-file routines, and reading a whole file under a size limit.

#include <QByteArray>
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

// What a limited read refuses beyond the limit: "Scripts" or "Queue files" in
// "... are limited to N MB.".
enum class FileKind { Script, Queue };

// Throws lorvane::Error naming the file when it is missing, a folder or longer than maxBytes.
void checkFileSize(const QString &path, qint64 maxBytes, FileKind kind);

// The whole file after checkFileSize(); throws lorvane::Error with the system's reason when it
// cannot be opened or read.
QByteArray readLimitedFile(const QString &path, qint64 maxBytes, FileKind kind);

} // namespace lorvane
