#pragma once
// The modeless find and replace dialogs: the find text, the Match case box and, for the
// replace dialog, the replacement with its Replace and Replace All buttons. The dialog only
// reports the buttons; the editor does the searching.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lorvane {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Find, Replace };
    SearchDialog(Kind kind, QWidget *parent);

    QString findText() const;
    QString replaceText() const;
    bool matchCase() const;

    QLineEdit *findEdit = nullptr;
    QLineEdit *replaceEdit = nullptr; // replace dialog only
    QCheckBox *matchCaseBox = nullptr;
    QPushButton *findNextButton = nullptr;
    QPushButton *replaceButton = nullptr;    // replace dialog only
    QPushButton *replaceAllButton = nullptr; // replace dialog only

signals:
    void find();
    void replace(bool all);
};

} // namespace lorvane
