#pragma once
// Opening the files of a command line (or of a later start handed over to this one) in the
// prompter, through the few commands it offers for that.

#include <QStringList>

namespace lorvane {

// What the prompter offers for files opened from outside.
class FileOpeningTarget {
public:
    virtual ~FileOpeningTarget() = default;
    // Loads one script as the open command of the menu does.
    virtual void openScript(const QString &path) = 0;
    // Replaces the queue and loads its first entry, as Ok of the options dialog does.
    virtual void openQueue(const QStringList &entries) = 0;
    // Shows the prompter window in front of the others.
    virtual void bringToFront() = 0;
};

// One script is opened as a script; several files, or any queue file (.lvq) among them,
// become the queue: a queue file adds its entries in place. Throws lorvane::Error (with
// nothing changed) when a queue file cannot be read; a script that cannot be loaded throws
// from the target. Nothing is opened for an empty list.
void openFiles(const QStringList &files, FileOpeningTarget &target);

} // namespace lorvane
