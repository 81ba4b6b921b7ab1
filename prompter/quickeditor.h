#pragma once
// What the prompter needs of the quick editor to hand it the current script and take it back.
// The editor window implements it; the program connects the two when it creates them, so the
// prompter never depends on the editor's library.

#include <QString>

namespace lorvane {

class RichText;

class QuickEditor {
public:
    // The editor's document.
    virtual RichText *editorDocument() = 0;
    // The editor's current file name (its status-bar text).
    virtual QString currentFileName() const = 0;
    virtual void setCurrentFileName(const QString &name) = 0;
    // The file name the save dialog proposes next (Export proposes it too).
    virtual void presetSaveFileName(const QString &name) = 0;
    // Shows the editor modally; true when it closed with its result accepted.
    virtual bool editModally() = 0;

protected:
    ~QuickEditor() = default;
};

} // namespace lorvane
