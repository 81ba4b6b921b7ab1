#pragma once
// The program's message boxes. Only windows call these. A test can answer them instead
// of the operator through the hook in the shared state.

#include <QString>
#include <QStringList>
#include <functional>

class QFont;
class QWidget;

namespace lorvane {

enum class MessageKind { Notice, Information, Warning, Error };

struct MessageHook {
    // Returns true for Yes (ignored for notices).
    std::function<bool(MessageKind, const QString &)> answer;
    // The chosen file, or empty for cancel.
    std::function<QString(const QString &filter)> openFile;
    // The name to save under, or empty for cancel.
    std::function<QString(const QString &filter)> saveFile;
    // Changes the font and returns true for a confirmed choice.
    std::function<bool(QFont &)> chooseFont;
    // The quick editor's save dialog: the chosen path, or empty for cancel; *filterIndex gets
    // the index of the filter the dialog was left with.
    std::function<QString(const QStringList &filters, const QString &fileName, int *filterIndex)>
        editorSaveFile;
};

// What a file dialog of the quick editor shows: its title, Qt filters ("Name (*.a)"), the
// extension added to a name typed without one, and the file name it starts with.
struct FileDialogSetup {
    QString title;
    QStringList filters;
    QString defaultSuffix;
    QString fileName;
};

MessageHook &messageHook();

// A plain box with one OK button.
void showMessage(const QString &text, QWidget *parent = nullptr);
// A question with Yes and No, as an information or a warning box.
bool askYesNo(const QString &text, MessageKind kind, QWidget *parent = nullptr);
// The error report: the message and each inner message on a line of its own.
void showError(const QString &text, QWidget *parent = nullptr);
// The open-file dialog with a Qt filter ("Name (*.a *.b)"); empty when cancelled.
QString chooseOpenFile(const QString &filter, QWidget *parent = nullptr);
// The save-file dialog with a Qt filter; defaultSuffix is added to a typed name without an
// extension. Empty when cancelled.
QString chooseSaveFile(const QString &filter, const QString &defaultSuffix,
                       QWidget *parent = nullptr);
// The editor's open dialog; empty when cancelled. The test hook sees the filters joined by ";;".
QString chooseOpenFile(const FileDialogSetup &setup, QWidget *parent = nullptr);
// The save dialog, asking before it overwrites a file; empty when cancelled. *filterIndex
// (when given) gets the index of the filter the dialog was left with.
QString chooseSaveFile(const FileDialogSetup &setup, int *filterIndex, QWidget *parent = nullptr);
// The font dialog preset to font; on confirm font takes the choice and true comes back.
bool chooseFont(QFont &font, QWidget *parent = nullptr);

} // namespace lorvane
