/*
 * Wraps Qt message boxes, file dialogs and the font dialog so that each first checks the
 * process-wide MessageHook: when the matching function is set, it answers in place of the dialog
 * and nothing is shown. Otherwise a modal dialog runs through exec, and its result becomes a bool
 * or a path that is empty on cancel. The two editor file dialogs share prepare for title, filters,
 * suffix and starting name.
 */
#include "messagebox.h"

#include "resourceunit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

#include <algorithm>

namespace lorvane {

// A function-local static, so every caller and test sees the same hook for the whole process.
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
    // A set answer swallows the notice, and its return value is dropped.
    if (messageHook().answer) {
        messageHook().answer(MessageKind::Notice, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool askYesNo(const QString &text, MessageKind kind, QWidget *parent) {
    if (messageHook().answer) return messageHook().answer(kind, text);
    // kind only picks the icon: Warning gets a warning icon and every other kind an information
    // icon.
    const auto icon =
        kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox box(icon, title(), text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

// Differs from showMessage only in the kind the hook is told.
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
    // value(0) yields an empty path if an accepted dialog has no selection.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

namespace {
// A file dialog set up for the quick editor; Qt's own dialog, so it looks the same everywhere.
void prepare(QFileDialog &dialog, const FileDialogSetup &setup) {
    dialog.setWindowTitle(setup.title);
    dialog.setNameFilters(setup.filters);
    dialog.setDefaultSuffix(setup.defaultSuffix);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
}
} // namespace

QString chooseOpenFile(const FileDialogSetup &setup, QWidget *parent) {
    if (messageHook().openFile) return messageHook().openFile(setup.filters.join(u";;"));
    QFileDialog dialog(parent);
    prepare(dialog, setup);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString chooseSaveFile(const FileDialogSetup &setup, int *filterIndex, QWidget *parent) {
    int index = 0;
    QString path;
    if (messageHook().editorSaveFile) {
        // A hook that leaves index untouched reports filter 0.
        path = messageHook().editorSaveFile(setup.filters, setup.fileName, &index);
    } else {
        QFileDialog dialog(parent);
        prepare(dialog, setup);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            path = dialog.selectedFiles().constFirst();
            // indexOf gives -1 when the selected filter text is not among setup.filters.
            index = int(setup.filters.indexOf(dialog.selectedNameFilter()));
        }
    }
    // Clamped so that a cancel, an unmatched filter or a negative hook answer all report filter 0.
    if (filterIndex) *filterIndex = std::max(index, 0);
    return path;
}

bool chooseFont(QFont &font, QWidget *parent) {
    if (messageHook().chooseFont) return messageHook().chooseFont(font);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    // On cancel the font keeps its value; the dialog's choice is copied in only when ok.
    if (ok) font = chosen;
    return ok;
}

} // namespace lorvane
