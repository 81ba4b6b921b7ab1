#pragma once
// The whole program for window tests: the six windows created in the program's order,
// settings in a private test location, message boxes answered by the test.

#include "applicationevents.h"
#include "globals.h"
#include "htmlview.h"
#include "messagebox.h"
#include "programwindows.h"
#include "richfile.h"
#include "richtext.h"
#include "settingskeys.h"
#include "testmain.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit7.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

namespace lorvanetest {

// No test reaches beyond this machine: unless the test chose its own probe address (one of its
// own servers on 127.0.0.1), the probe is off and fails without a request.
inline void keepProbeLocal() {
    auto s = lorvane::settings::open();
    s->beginGroup(QString::fromLatin1(lorvane::settings::OnlineGroup));
    if (!s->contains(QString::fromLatin1(lorvane::settings::ProbeAddressKey)))
        s->setValue(QString::fromLatin1(lorvane::settings::ProbeAddressKey), QString());
}

// What must hold before the windows exist: fresh shared state, the table folder, and
// message boxes answered by the test (the prompter's create handler may show one).
struct ProgramSetup {
    QStringList messages;   // every message box's text, in order
    bool answerYes = false; // the answer to questions

    explicit ProgramSetup(const QString &tableFolder) {
        keepProbeLocal();
        lorvane::resetGlobals();
        lorvane::globals().tableFolder = tableFolder;
        lorvane::messageHook().answer = [this](lorvane::MessageKind, const QString &text) {
            messages << text;
            return answerYes;
        };
    }
    ~ProgramSetup() { lorvane::messageHook() = {}; }
};

// The windows in the program's order, after the setup above (bases are built in order).
struct Program : ProgramSetup, lorvane::ProgramWindows {
    // tableFolder: where specialchars.dat is looked for (default: the built table).
    explicit Program(bool show = true, const QString &tableFolder = QString(LORVANE_RUNTIME_DIR))
        : ProgramSetup(tableFolder) {
        if (show) {
            form1->show();
            if (!QTest::qWaitForWindowExposed(form1.get()))
                qWarning("the prompter window was not shown in time");
        }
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
    if (!f.open(QIODevice::WriteOnly)) return {};
    for (int i = 0; i < lines; ++i)
        f.write(prefix + ' ' + QByteArray::number(i) + "\r\n");
    return path;
}

// A rich script at path as the editor writes it: "Bold" in bold red, then the rest of the
// first line and a plain second line. Returns path.
inline QString writeRichScript(const QString &path, const QStringList &lines) {
    lorvane::RichText re;
    re.SetLines(lines);
    re.SetSelStart(0);
    re.SetSelLength(4);
    re.SelAttributes().setBold(true);
    re.SelAttributes().setColor(Qt::red);
    lorvane::saverichfile(re, path);
    return path;
}

// Each test program has a settings folder of its own (see testsupport.cpp).
inline QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quenmoor/lorvane.ini");
}

// Removes the settings file, so the next program starts from the defaults.
inline void clearSettings() {
    QFile::remove(settingsFile());
}

} // namespace lorvanetest
