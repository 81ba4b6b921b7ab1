#pragma once
// The options dialog's choice of where the remote display goes: beside the prompter, or full
// screen on one of the screens. Its items follow the screens connected when the dialog opens;
// a chosen screen that is not connected keeps an item of its own, so the choice survives.

#include <QStringList>
#include <QWidget>

class QSettings;

namespace lorvane {

class RadioGroup;

class RemoteScreenChoice : public QWidget {
    Q_OBJECT
public:
    explicit RemoteScreenChoice(QWidget *parent = nullptr);

    // The choice as stored (screenchoice.h): empty for beside the prompter.
    QString choice() const;
    // Selects the choice, building the items from the screens connected now.
    void setChoice(const QString &choice);
    // The items again for the screens connected now, the choice kept.
    void refresh() { setChoice(choice()); }
    RadioGroup *group() const { return group_; }

    void restore(const QSettings &s);
    void save(QSettings &s) const;

private:
    RadioGroup *group_ = nullptr;
    QStringList choices_; // the stored form of each item
};

} // namespace lorvane
