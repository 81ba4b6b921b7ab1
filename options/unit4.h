#pragma once
// The options and queue dialog. Its radio groups and queue list are the live settings the
// other windows read directly.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace lorvane {
class RadioGroup;
}

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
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

    // Kept settings (placement, capitalisation, geometry).
    void restoreSettings();
    void saveSettings() const;

protected:
    void done(int result) override;

private:
    bool closedOnce_ = false;
};
