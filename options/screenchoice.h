#pragma once
// Which screen the remote display fills. A screen is known by its connector name and its
// monitor's model, so the same monitor is found again after it was unplugged, or moved to
// another connector. The stored choice is one text: empty for "beside the prompter", else
// the name and the model separated by a tab.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QScreen;

namespace lorvane {

struct ScreenIdentity {
    QString name;
    QString model;
    bool operator==(const ScreenIdentity &) const = default;
};

QString screenChoiceText(const ScreenIdentity &screen);
// The screen of a stored choice; nothing for "beside the prompter" (an empty text).
std::optional<ScreenIdentity> screenFromChoice(const QString &choice);
// "NAME (MODEL)", or the name alone when the model is unknown.
QString screenLabel(const ScreenIdentity &screen);

// Index of the wanted screen among those present: the same name and model, else the same
// model on another connector, else the same connector with another monitor; -1 for none.
int findScreen(const ScreenIdentity &wanted, const QList<ScreenIdentity> &present);
// The screen a command line names: its number among those present (from 1), or its name.
std::optional<ScreenIdentity> screenByNumberOrName(const QString &given,
                                                   const QList<ScreenIdentity> &present);

ScreenIdentity identityOf(const QScreen &screen);
// The screens of the window system, in its order.
QList<ScreenIdentity> presentScreens();
// Calls `changed` while `context` lives, on a later turn of the event loop (once the window
// system has settled), whenever a screen comes or goes, the primary screen changes, or a
// screen's geometry or available area changes.
void followScreenChanges(QObject *context, const std::function<void()> &changed);

} // namespace lorvane
