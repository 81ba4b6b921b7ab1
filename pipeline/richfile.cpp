#include "richfile.h"

#include "error.h"
#include "richtext.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace lorvane {

namespace {
QString fileError(const QString &what, const QString &path, const QString &why) {
    return QStringLiteral("%1 \"%2\". %3").arg(what, QDir::toNativeSeparators(path), why);
}
} // namespace

void loadrichfile(RichText &control, const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(fileError(QStringLiteral("Cannot open file"), path, f.errorString()));
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(fileError(QStringLiteral("Cannot read file"), path, f.errorString()));
    f.close();
    control.setPlainTextMode(false);
    try {
        control.LoadFromData(data);
    } catch (const Error &e) {
        throw Error(fileError(QStringLiteral("Cannot load file"), path, e.message()), e.inner());
    }
}

void saverichfile(RichText &control, const QString &path) {
    control.setPlainTextMode(false);
    const QByteArray data = control.SaveToData();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(fileError(QStringLiteral("Cannot create file"), path, f.errorString()));
    if (f.write(data) != data.size() || !f.commit())
        throw Error(fileError(QStringLiteral("Cannot write file"), path, f.errorString()));
}

} // namespace lorvane
