/*
 * Opens the program's INI settings and reads and writes values with checks. Each reader returns
 * the fallback, or an invalid rectangle, instead of failing. Values are taken as strings and
 * parsed here, so anything unparsable or outside the checked ranges yields the fallback.
 */
#include "settingskeys.h"

#include <QRect>

#include <algorithm>

namespace lorvane::settings {

QFont defaultDisplayFont() {
    QFont f(QString::fromLatin1(DefaultFontFace));
    f.setPointSize(DefaultFontPoints);
    return f;
}

std::unique_ptr<QSettings> open() {
    // The file's place in the user's scope follows from the organisation and application names.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(Organisation),
                                       QString::fromLatin1(Application));
}

QFont readFont(const QSettings &s, const char *key, const QFont &fallback) {
    const QVariant v = s.value(settings::key(key));
    if (!v.isValid()) return fallback;
    // A stored font is "family,points,..." as QFont writes it; anything else is garbage.
    const QString text = v.toString();
    const QStringList parts = text.split(u',');
    bool ok = false;
    // For "Arial,24,-1,5,50,0,0,0,0,0" the points are 24; a single field leaves ok false, so the
    // fallback is returned.
    const double points = parts.size() >= 2 ? parts[1].toDouble(&ok) : 0;
    const QString family = parts.value(0).trimmed();
    const bool printable =
        std::all_of(family.begin(), family.end(), [](QChar c) { return c.isPrint(); });
    QFont f;
    // fromString() has the last word, even after the family and points pass.
    if (!ok || points < 1 || points > 1638 || family.isEmpty() || !printable || !f.fromString(text))
        return fallback;
    return f;
}

int readInt(const QSettings &s, const char *key, int fallback, int min, int max) {
    bool ok = false;
    // Parsing goes through the text, so "12abc" fails; with range 0 to 1, a stored 2 gives the
    // fallback.
    const int v = s.value(settings::key(key)).toString().toInt(&ok);
    return ok && v >= min && v <= max ? v : fallback;
}

QRect readRect(const QSettings &s, const char *key) {
    const QStringList parts = s.value(settings::key(key)).toString().split(u',');
    if (parts.size() != 4) return {};
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return {};
    }
    // Width and height must be 1 to 100000: "10,20,0,30" gives an invalid rectangle.
    if (n[2] <= 0 || n[3] <= 0 || n[2] > 100000 || n[3] > 100000) return {};
    return QRect(n[0], n[1], n[2], n[3]);
}

void writeRect(QSettings &s, const char *key, const QRect &r) {
    s.setValue(settings::key(key),
               QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

QString readText(const QSettings &s, const char *key, const char *fallback) {
    const QVariant v = s.value(QString::fromLatin1(key));
    // The stored text is trimmed; the fallback is taken as UTF-8.
    return v.isValid() ? v.toString().trimmed() : QString::fromUtf8(fallback);
}

} // namespace lorvane::settings
