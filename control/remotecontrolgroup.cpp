/*
 * Provides the options-dialog group that edits RemoteSettings and applies each change at once,
 * plus the QR code image of the first phone address. Widget signals feed applyWidgets, which saves
 * the settings and applies them. statusChanged from RemoteControl feeds showStatus, which
 * refreshes the label, the addresses and the QR code. An event filter on the dialog records the
 * settings when it is shown, and a finish other than Accepted saves and applies that record again.
 */
#include "remotecontrolgroup.h"

#include "access.h"
#include "controltexts.h"
#include "resourceunit.h"
#include "settingskeys.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace lorvane::control {

// Example: a 25-module code at scale 3 gives an image of (25 + 8) × 3 = 99 pixels a side.
QImage qrImage(const QString &text, int scale) {
    const QByteArray data = text.toUtf8();
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    // Encoding fails for text too long for any QR code.
    if (!code) return {};
    const int margin = 4;
    const int side = (code->width + 2 * margin) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) // the low bit: a dark module
                p.fillRect((x + margin) * scale, (y + margin) * scale, scale, scale, Qt::black);
    return image;
}

RemoteControlGroup::RemoteControlGroup(RemoteControl &remote, QDialog *dialog, QWidget *parent)
    : QGroupBox(tr(text::Group), parent), remote_(remote) {
    setObjectName(QStringLiteral("remoteControl"));
    auto *grid = new QGridLayout(this);
    enabledBox = new QCheckBox(tr(text::Enabled), this);
    othersBox = new QCheckBox(tr(text::AllowOthers), this);
    portBox = new QSpinBox(this);
    portBox->setRange(settings::MinRemotePort, settings::MaxRemotePort);
    newTokenButton = new QPushButton(tr(text::NewToken), this);
    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);
    addressLabel = new QLabel(this);
    addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addressLabel->setWordWrap(true);
    qrLabel = new QLabel(this);
    qrLabel->setObjectName(QStringLiteral("remoteQr"));
    grid->addWidget(enabledBox, 0, 0, 1, 3);
    grid->addWidget(othersBox, 1, 0, 1, 3);
    grid->addWidget(new QLabel(tr(text::Port), this), 2, 0);
    grid->addWidget(portBox, 2, 1);
    grid->addWidget(newTokenButton, 2, 2);
    grid->addWidget(statusLabel, 3, 0, 1, 3);
    grid->addWidget(addressLabel, 4, 0, 1, 3);
    grid->addWidget(qrLabel, 0, 3, 5, 1, Qt::AlignTop);

    showSettings(remote_.settings());
    connect(enabledBox, &QCheckBox::toggled, this, &RemoteControlGroup::applyWidgets);
    connect(othersBox, &QCheckBox::toggled, this, &RemoteControlGroup::applyWidgets);
    connect(portBox, &QSpinBox::editingFinished, this, &RemoteControlGroup::applyWidgets);
    connect(newTokenButton, &QPushButton::clicked, this, [this] {
        token_ = newToken();
        applyWidgets();
    });
    connect(&remote_, &RemoteControl::statusChanged, this, &RemoteControlGroup::showStatus);
    // The dialog is watched so that the settings can be recorded each time it is shown.
    dialog->installEventFilter(this);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        // Changes were already saved and applied live, so any close other than Ok writes back and
        // applies the recorded settings, and only when they differ.
        if (result != QDialog::Accepted && remote_.settings() != opened_) {
            opened_.save();
            remote_.apply(opened_);
            showSettings(opened_);
        }
    });
}

bool RemoteControlGroup::eventFilter(QObject *watched, QEvent *e) {
    // Each showing takes a fresh record, so reopening the dialog does not restore an earlier
    // session's settings.
    if (e->type() == QEvent::Show && watched->isWidgetType()) {
        opened_ = remote_.settings();
        showSettings(opened_);
    }
    return QGroupBox::eventFilter(watched, e);
}

void RemoteControlGroup::showSettings(const RemoteSettings &s) {
    // The blockers keep loading values into the widgets from calling applyWidgets and saving them
    // again.
    const QSignalBlocker a(enabledBox), b(othersBox), c(portBox);
    enabledBox->setChecked(s.enabled);
    othersBox->setChecked(s.allowOthers);
    portBox->setValue(s.port);
    token_ = s.token;
    showStatus();
}

void RemoteControlGroup::applyWidgets() {
    RemoteSettings s;
    s.enabled = enabledBox->isChecked();
    s.allowOthers = othersBox->isChecked();
    s.port = portBox->value();
    s.token = token_;
    // Saved before applying, so the kept settings match even when the port cannot be had.
    s.save();
    remote_.apply(s);
}

void RemoteControlGroup::showStatus() {
    // Only the on/off box stays usable while the remote control is off.
    const bool on = remote_.settings().enabled;
    othersBox->setEnabled(on);
    portBox->setEnabled(on);
    newTokenButton->setEnabled(on);
    if (!remote_.problem().isEmpty())
        statusLabel->setText(remote_.problem());
    else if (remote_.isRunning())
        statusLabel->setText(tr(text::Listening).arg(remote_.port()));
    else
        statusLabel->setText(tr(text::Off));
    const QStringList addresses = remote_.addresses();
    addressLabel->setText(
        addresses.isEmpty() ? QString() : tr(text::Addresses) + u'\n' + addresses.join(u'\n'));
    // Three device-independent pixels a module, each module whole device pixels: the code
    // stays crisp (and readable to a camera) on a high-density screen.
    const int scale = std::max(1, qRound(3 * qrLabel->devicePixelRatioF()));
    QImage qr = addresses.isEmpty() ? QImage() : qrImage(addresses.first(), scale);
    // With no address the image is null and the label is hidden below.
    qr.setDevicePixelRatio(scale / 3.0);
    qrLabel->setPixmap(QPixmap::fromImage(qr));
    qrLabel->setVisible(!qr.isNull());
}

} // namespace lorvane::control
