#pragma once
// The options and queue dialog. Its radio groups and queue list are the live settings the
// other windows read directly.

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>
#include <span>

#include "moreoptions.h"
#include "screenchoice.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace lorvane {
class RadioGroup;
class RemoteScreenChoice;

// Everything Cancel puts back: the four choices, the options of our own, the queue.
struct OptionChoices {
    int placement = 0;
    int caps = 0;
    int mirror = 0;
    int rotate = 0;
    QList<int> more;
    QString remoteScreen; // screenchoice.h
    QStringList entries;
};
} // namespace lorvane

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr,
                    std::span<const lorvane::MoreOption> more = lorvane::moreOptions());
    ~TForm4() override;

    lorvane::RadioGroup *mainformlocation = nullptr;
    lorvane::RadioGroup *allcaps = nullptr;
    lorvane::RadioGroup *mtype = nullptr;
    lorvane::RadioGroup *rtype = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *queueTitle = nullptr;
    QLabel *Image3 = nullptr; // Add Script
    QLabel *Image2 = nullptr; // Remove Script
    QLabel *Image5 = nullptr; // Load Queue
    QLabel *Image4 = nullptr; // Save Queue
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    // Options of our own below the designed layout, opened by moreButton; both stay
    // hidden while there are none.
    QPushButton *moreButton = nullptr;
    lorvane::MoreOptionsArea *moreArea = nullptr;
    // In the More Options area: where the remote display goes.
    lorvane::RemoteScreenChoice *remoteScreen = nullptr;

    // Adds a section of our own to the More Options area (see MoreOptionsArea::addSection).
    void addOwnSection(QWidget *section);

    // Shows icon `index` of the dialog's picture list in image.
    void mouseover(int index, QLabel *image);

    // The queue commands.
    void Image3MouseUp(); // Add Script
    void Image2MouseUp(); // Remove Script
    void Image5MouseUp(); // Load Queue
    void Image4MouseUp(); // Save Queue

    QStringList entries() const;
    // Replaces the queue; nothing is selected afterwards.
    void setEntries(const QStringList &entries);
    // Row of the selected entry, or -1.
    int selectedEntry() const;

    lorvane::OptionChoices choices() const;
    void setChoices(const lorvane::OptionChoices &choices);

    // Shows the dialog modally, centred on the whole desktop the first time in a run and
    // where it was left afterwards. Any close but Ok puts `before` back before the
    // settings are written.
    int showModal(const lorvane::OptionChoices &before);

    // The strip at the bottom for this run only: the kept placement stays as stored unless
    // the operator chooses another placement in the dialog.
    void setBottomForThisRun();
    // The remote display on this screen (screenchoice.h) for this run only, as above.
    void setRemoteScreenForThisRun(const QString &choice);
    // The screen the remote display is to fill; nothing for beside the prompter.
    std::optional<lorvane::ScreenIdentity> chosenRemoteScreen() const;

    // Kept settings (placement, capitalisation, our own options, window state and geometry).
    void restoreSettings();
    void saveSettings() const;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildQueueColumn(QWidget *left);
    void toggleMore(bool open);

    std::optional<lorvane::OptionChoices> remembered_;
    std::optional<int> storedPlacement_;        // while the placement is this run's own
    std::optional<QString> storedRemoteScreen_; // while the remote screen is this run's own
    bool closedOnce_ = false;
    bool shownOnce_ = false;
};
