#pragma once
// The quick editor window. Split by concern: unit2.cpp (window, layout, menus, toolbar, the
// close question, the prompter's operations), scriptfiles.cpp (New, Open, Import, Export,
// Save, Save As), editcommands.cpp (clipboard, undo, date/time, font, hover pictures),
// findreplace.cpp (the find and replace dialogs and SearchAndReplace).

#include "quickeditor.h"

#include <QDialog>

class QAction;
class QDateTime;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace lorvane {
class ImageButton;
class RichText;
class SearchDialog;
} // namespace lorvane

class TForm2 : public QDialog, public lorvane::QuickEditor {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // --- controls, by their names ---
    QWidget *Panel1 = nullptr; // toolbar strip
    lorvane::ImageButton *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr, *Image5 = nullptr,
                         *Image6 = nullptr, *Image7 = nullptr, *Image8 = nullptr, *Image9 = nullptr;
    lorvane::RichText *re1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr, *Edit1 = nullptr, *Format1 = nullptr;
    QAction *New1 = nullptr, *Open1 = nullptr, *Import1 = nullptr, *Export1 = nullptr,
            *Save1 = nullptr, *SaveAs1 = nullptr, *Exit1 = nullptr, *Undo1 = nullptr,
            *Redo1 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr,
            *Find1 = nullptr, *Replace1 = nullptr, *DateTime1 = nullptr, *Font1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Undo2 = nullptr, *Cut2 = nullptr, *Copy2 = nullptr, *Paste2 = nullptr,
            *Delete1 = nullptr, *SelectAll1 = nullptr, *Find2 = nullptr, *Replace2 = nullptr,
            *Font2 = nullptr;
    lorvane::SearchDialog *FindDialog1 = nullptr;
    lorvane::SearchDialog *ReplaceDialog1 = nullptr;

    // The current file name: the status-bar text.
    QString statusText() const;
    void setStatusText(const QString &text);
    // The file name the save dialog keeps from one use to the next.
    QString saveDialogFileName() const { return saveFileName_; }

    // --- handlers ---
    void New1Click();
    void Open1Click();
    void Import1Click();
    void Export1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void SelectAll1Click();
    void DateTime1Click();
    void Font1Click();
    void Find1Click();
    void Replace1Click();
    void FindDialog1Find();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace(bool all);
    void re1Change();

    // The date and time as Date/Time inserts them: the locale's short date and long time,
    // the time left out at midnight.
    static QString dateTimeText(const QDateTime &when);

    void SearchAndReplace(const QString &find, const QString &replacement);
    void domouseover(QLabel *image, int index);
    void domouseout(QLabel *image, int index);

    // --- the prompter's operations ---
    lorvane::RichText *editorDocument() override { return re1; }
    QString currentFileName() const override { return statusText(); }
    void setCurrentFileName(const QString &name) override { setStatusText(name); }
    void presetSaveFileName(const QString &name) override { saveFileName_ = name; }
    bool editModally() override;

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    void buildToolbar();
    // The close question: false refuses the close; *accepted gets the close result.
    bool FormCloseQuery(bool *accepted);
    // Asks to save first when there are unsaved changes; Yes runs Save.
    void offerSave();
    // One Find Next step with the given dialog's find text and Match case box.
    void findNext(const lorvane::SearchDialog &dialog);
    // Writes the document as a rich script and confirms it.
    void writeScript(const QString &path);
    // Shows the save dialog for a rich script; empty when cancelled.
    QString askScriptPath();
    // Loads a file into the document, refusing what no script can be.
    void loadDocument(const QString &path, bool asScript);

    QLabel *statusLabel_ = nullptr;
    // Set when the last Save ended in a cancelled save dialog.
    bool saveCancelled_ = false;
    QString saveFileName_;
};
