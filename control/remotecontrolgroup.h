#pragma once
// The "Remote control" group of the options dialog: on/off, other devices, the port, the
// addresses a phone can open with the QR code of the first, and a new token. Changes take
// effect at once, so the dialog shows whether the port could be had; closing the dialog any
// other way than Ok puts back what was there when it opened.

#include <QGroupBox>

#include "remotecontrol.h"

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QSpinBox;

namespace lorvane::control {

// The QR code of text, `scale` pixels a module with a four-module margin, dark on white; a
// null image when the text does not fit a QR code.
QImage qrImage(const QString &text, int scale);

class RemoteControlGroup : public QGroupBox {
    Q_OBJECT
public:
    // dialog: the options dialog the group sits in (its opening and closing matter).
    RemoteControlGroup(RemoteControl &remote, QDialog *dialog, QWidget *parent = nullptr);

    QCheckBox *enabledBox = nullptr;
    QCheckBox *othersBox = nullptr;
    QSpinBox *portBox = nullptr;
    QPushButton *newTokenButton = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *addressLabel = nullptr;
    QLabel *qrLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showSettings(const RemoteSettings &s);
    void applyWidgets();
    void showStatus();

    RemoteControl &remote_;
    RemoteSettings opened_; // as the dialog opened
    QString token_;
};

} // namespace lorvane::control
