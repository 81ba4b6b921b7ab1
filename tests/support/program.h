#pragma once
// The whole program for window tests: the six windows created in the program's order,
// settings in a private test location, message boxes answered by the test.

#include "applicationevents.h"
#include "globals.h"
#include "htmlview.h"
#include "messagebox.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit7.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace lorvanetest {

struct Program {
    QStringList messages;             // every message box's text, in order
    bool answerYes = false;           // the answer to questions
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<Taboutform> about;

    // tableFolder: where specialchars.dat is looked for (default: the built table).
    explicit Program(bool show = true, const QString &tableFolder = QString(LORVANE_RUNTIME_DIR)) {
        lorvane::resetGlobals();
        lorvane::globals().tableFolder = tableFolder;
        lorvane::messageHook().answer = [this](lorvane::MessageKind, const QString &text) {
            messages << text;
            return answerYes;
        };
        form1 = std::make_unique<TForm1>();
        form2 = std::make_unique<TForm2>();
        form7 = std::make_unique<TForm7>();
        lorvane::globals().Form7 = form7.get();
        form3 = std::make_unique<TForm3>();
        form4 = std::make_unique<TForm4>();
        about = std::make_unique<Taboutform>();
        if (show) {
            form1->show();
            QTest::qWaitForWindowExposed(form1.get());
        }
    }
    ~Program() {
        about.reset();
        form4.reset();
        form3.reset();
        form7.reset();
        form2.reset();
        form1.reset();
        lorvane::messageHook() = {};
    }

    // Waits for the local page to be complete.
    bool waitLocal() {
        lorvane::HtmlView *v = form1->wb1;
        return QTest::qWaitFor([v] { return v->IsLoaded(); }, 10000);
    }
};

// A text script of `lines` numbered lines "<prefix> <n>" in dir; returns its path.
inline QString writeTextScript(const QString &dir, int lines,
                               const QByteArray &prefix = QByteArrayLiteral("Line number")) {
    const QString path = dir + QStringLiteral("/script.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < lines; ++i)
        f.write(prefix + ' ' + QByteArray::number(i) + "\r\n");
    return path;
}

// Each test program has a settings folder of its own (XDG_CONFIG_HOME, set by ctest).
inline QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quenmoor/lorvane.ini");
}

// Removes the settings file, so the next program starts from the defaults.
inline void clearSettings() { QFile::remove(settingsFile()); }

} // namespace lorvanetest
