#include "messagebox.h"

#include "resourceunit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace lorvane {

MessageHook &messageHook() {
    static MessageHook hook;
    return hook;
}

namespace {
QString title() {
    return lorvane::tr(res::AppTitle);
}
} // namespace

void showMessage(const QString &text, QWidget *parent) {
    if (messageHook().answer) {
        messageHook().answer(MessageKind::Notice, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool askYesNo(const QString &text, MessageKind kind, QWidget *parent) {
    if (messageHook().answer) return messageHook().answer(kind, text);
    const auto icon =
        kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox box(icon, title(), text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

void showError(const QString &text, QWidget *parent) {
    if (messageHook().answer) {
        messageHook().answer(MessageKind::Error, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    box.exec();
}

QString chooseOpenFile(const QString &filter, QWidget *parent) {
    if (messageHook().openFile) return messageHook().openFile(filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString chooseSaveFile(const QString &filter, const QString &defaultSuffix, QWidget *parent) {
    if (messageHook().saveFile) return messageHook().saveFile(filter);
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

bool chooseFont(QFont &font, QWidget *parent) {
    if (messageHook().chooseFont) return messageHook().chooseFont(font);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok) font = chosen;
    return ok;
}

} // namespace lorvane
