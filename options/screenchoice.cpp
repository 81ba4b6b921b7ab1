/*
 * Converts between a screen's name and model, its stored text and its label, and matches a stored
 * screen against the screens present. The text form joins name and model with a tab and is split
 * back at the first tab. presentScreens() and followScreenChanges() read from QGuiApplication, so
 * they need the GUI application to exist.
 */
#include "screenchoice.h"

#include <QGuiApplication>
#include <QScreen>

namespace lorvane {

namespace {
// Splitting at the first tab means a model may hold tabs, but a name that holds one does not come
// back the same.
constexpr QChar Separator = u'\t';

int indexWhere(const QList<ScreenIdentity> &present, auto matches) {
    for (qsizetype i = 0; i < present.size(); ++i)
        if (matches(present[i])) return int(i);
    return -1;
}
} // namespace

QString screenChoiceText(const ScreenIdentity &screen) {
    // Name "HDMI-1" with model "X" gives "HDMI-1", a tab, then "X"; an empty model leaves a
    // trailing tab, which is read back as an empty model.
    return screen.name + Separator + screen.model;
}

std::optional<ScreenIdentity> screenFromChoice(const QString &choice) {
    if (choice.isEmpty()) return std::nullopt;
    // A text without a separator (written by hand) is a name without a model.
    const qsizetype at = choice.indexOf(Separator);
    if (at < 0) return ScreenIdentity{choice, QString()};
    return ScreenIdentity{choice.left(at), choice.mid(at + 1)};
}

QString screenLabel(const ScreenIdentity &screen) {
    // Gives "HDMI-1 (X)", or just "HDMI-1" when the model is empty.
    return screen.model.isEmpty() ? screen.name : screen.name + u" (" + screen.model + u')';
}

int findScreen(const ScreenIdentity &wanted, const QList<ScreenIdentity> &present) {
    if (const int same = present.indexOf(wanted); same >= 0) return same;
    // Skipped for an empty model, which would otherwise match any screen whose model is also
    // unknown.
    if (!wanted.model.isEmpty())
        if (const int moved =
                indexWhere(present, [&](const auto &s) { return s.model == wanted.model; });
            moved >= 0)
            return moved;
    return indexWhere(present, [&](const auto &s) { return s.name == wanted.name; });
}

std::optional<ScreenIdentity> screenByNumberOrName(const QString &given,
                                                   const QList<ScreenIdentity> &present) {
    bool isNumber = false;
    const int number = given.toInt(&isNumber);
    if (isNumber) {
        // Numbers count from 1: "2" gives the second screen; "0", or a number above the count,
        // gives nothing and is never tried as a name.
        if (number >= 1 && number <= present.size()) return present[number - 1];
        return std::nullopt;
    }
    const int named = indexWhere(present, [&](const auto &s) { return s.name == given; });
    if (named < 0) return std::nullopt;
    return present[named];
}

ScreenIdentity identityOf(const QScreen &screen) {
    return {screen.name(), screen.model()};
}

QList<ScreenIdentity> presentScreens() {
    QList<ScreenIdentity> list;
    for (const QScreen *s : QGuiApplication::screens())
        list.append(identityOf(*s));
    return list;
}

void followScreenChanges(QObject *context, const std::function<void()> &changed) {
    const auto later = [context, changed] {
        // Queued, so the call waits for a later turn of the event loop; with context as receiver
        // it is dropped once context is destroyed.
        QMetaObject::invokeMethod(context, changed, Qt::QueuedConnection);
    };
    const auto watch = [context, later](QScreen *screen) {
        // Connected with context, so these connections end when context is destroyed.
        QObject::connect(screen, &QScreen::geometryChanged, context, later);
        QObject::connect(screen, &QScreen::availableGeometryChanged, context, later);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [watch, later](QScreen *s) {
        // A new screen gets its own geometry connections as well as a report.
        watch(s);
        later();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, later);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context, later);
}

} // namespace lorvane
