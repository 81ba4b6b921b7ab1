/*
 * Routes files from a command line or a handed-over start to the prompter. A lone file that is not
 * a queue file opens as a script. Anything else becomes one queue list, with each .lvq file's
 * entries in its place.
 */
#include "fileopening.h"

#include "queuefile.h"

#include <QFileInfo>

namespace lorvane {

namespace {
bool isQueueFile(const QString &path) {
    // The suffix check ignores case, so NOTES.LVQ counts as a queue file.
    return QFileInfo(path).suffix().compare(u"lvq", Qt::CaseInsensitive) == 0;
}
} // namespace

void openFiles(const QStringList &files, FileOpeningTarget &target) {
    if (files.isEmpty()) return;
    if (files.size() == 1 && !isQueueFile(files.first())) {
        target.openScript(files.first());
        return;
    }
    // Every queue file is read before anything changes.
    QStringList entries;
    for (const QString &path : files) {
        if (isQueueFile(path))
            entries += readQueueFile(path);
        else
            entries.append(path);
    }
    target.openQueue(entries);
}

} // namespace lorvane
