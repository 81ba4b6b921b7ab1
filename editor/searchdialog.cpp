/*
 * Builds either the find or the replace dialog from one constructor: a column with the find field,
 * the replacement field (replace dialog only) and the Match case box, beside a column of buttons.
 * Find Next emits find, and in the replace dialog Replace and Replace All emit replace with false
 * or true. The owner handles those signals and reads the fields back through the accessors.
 */
#include "searchdialog.h"

#include "resourceunit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvane {

SearchDialog::SearchDialog(Kind kind, QWidget *parent) : QDialog(parent) {
    const bool replacing = kind == Kind::Replace;
    setObjectName(replacing ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(lorvane::tr(replacing ? res::EdReplaceTitle : res::EdFindTitle));
    setModal(false);

    auto *fields = new QFormLayout;
    findEdit = new QLineEdit(this);
    fields->addRow(lorvane::tr(res::EdFindWhat), findEdit);
    if (replacing) {
        replaceEdit = new QLineEdit(this);
        fields->addRow(lorvane::tr(res::EdReplaceWith), replaceEdit);
    }
    matchCaseBox = new QCheckBox(lorvane::tr(res::EdMatchCase), this);
    fields->addRow(matchCaseBox);

    auto *buttons = new QVBoxLayout;
    auto addButton = [this, buttons](const char *text) {
        auto *b = new QPushButton(lorvane::tr(text), this);
        // With auto-default off, a focused button does not take over Enter, so Enter always means
        // Find Next, the default set below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    findNextButton = addButton(res::EdFindNext);
    findNextButton->setDefault(true);
    connect(findNextButton, &QPushButton::clicked, this, &SearchDialog::find);
    if (replacing) {
        replaceButton = addButton(res::EdReplaceOne);
        replaceAllButton = addButton(res::EdReplaceAll);
        connect(replaceButton, &QPushButton::clicked, this, [this] { emit replace(false); });
        connect(replaceAllButton, &QPushButton::clicked, this, [this] { emit replace(true); });
    }
    QPushButton *cancel = addButton(res::Cancel);
    // Cancel only hides the dialog, so it and its field contents stay for the next time it is
    // shown.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
}

QString SearchDialog::findText() const {
    return findEdit->text();
}

QString SearchDialog::replaceText() const {
    // The find dialog never creates replaceEdit, so it yields an empty string there.
    return replaceEdit ? replaceEdit->text() : QString();
}

bool SearchDialog::matchCase() const {
    return matchCaseBox->isChecked();
}

} // namespace lorvane
