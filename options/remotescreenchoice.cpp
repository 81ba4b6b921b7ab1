/*
 * Keeps a radio group with the item "beside the prompter" followed by one item per connected
 * screen, and choices_ beside it, holding each item's stored text at the same index. setChoice()
 * rebuilds both lists from the screens present and replaces the group. choice() maps the selected
 * index back through choices_.
 */
#include "remotescreenchoice.h"

#include "radiogroup.h"
#include "resourceunit.h"
#include "screenchoice.h"
#include "settingskeys.h"

#include <QSettings>
#include <QVBoxLayout>

namespace lorvane {

RemoteScreenChoice::RemoteScreenChoice(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Gives group_ a value at once, so choice() works before any restore.
    setChoice(QString::fromLatin1(settings::DefaultRemoteScreen));
}

QString RemoteScreenChoice::choice() const {
    // value(-1) yields an empty string, so no group or no selection reads as beside the prompter.
    return choices_.value(group_ ? group_->itemIndex() : -1);
}

void RemoteScreenChoice::setChoice(const QString &choice) {
    QStringList items{tr(res::RemoteBeside)};
    // Item 0 always stands for beside the prompter, stored as empty text.
    choices_ = QStringList{QString()};
    const QList<ScreenIdentity> present = presentScreens();
    for (qsizetype i = 0; i < present.size(); ++i) {
        items.append(tr(res::RemoteFullScreen).arg(i + 1).arg(screenLabel(present[i])));
        choices_.append(screenChoiceText(present[i]));
    }
    int selected = 0;
    if (const auto wanted = screenFromChoice(choice)) {
        const int found = findScreen(*wanted, present);
        if (found >= 0) {
            // Plus one because item 0 is beside the prompter.
            selected = found + 1;
        } else {
            items.append(tr(res::RemoteFullScreenAbsent).arg(screenLabel(*wanted)));
            choices_.append(screenChoiceText(*wanted));
            // A screen that is not connected becomes the last item and is selected.
            selected = int(choices_.size()) - 1;
        }
    }
    // A radio group has its items for life: a new one takes the old one's place.
    if (group_) {
        group_->hide();
        // Hidden at once, so it takes no room in the layout; it is deleted on a later turn of the
        // event loop.
        group_->deleteLater();
    }
    group_ = new RadioGroup(tr(res::RemoteScreen), items, this);
    group_->setObjectName(QStringLiteral("remoteScreen"));
    group_->setItemIndex(selected);
    layout()->addWidget(group_);
}

void RemoteScreenChoice::restore(const QSettings &s) {
    // A missing key gives the empty default, which is beside the prompter.
    setChoice(settings::readText(s, settings::RemoteScreenKey, settings::DefaultRemoteScreen));
}

void RemoteScreenChoice::save(QSettings &s) const {
    s.setValue(settings::key(settings::RemoteScreenKey), choice());
}

} // namespace lorvane
