/*
 * Builds the program's windows and tears them down. The constructor creates form1 first, then the
 * windows that depend on it, wiring each link as soon as both ends exist; the remote control is
 * built from form1's commands, its group is placed in form4, and then the saved settings are
 * applied. The destructor resets every member in the reverse order. It starts with the remote
 * control and clears the shared Form7 pointer before that window is freed.
 */
#include "programwindows.h"

#include "globals.h"
#include "promptercommands.h"
#include "remotecontrolgroup.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit7.h"

#include <QApplication>
#include <QIcon>

namespace lorvane {

void identifyApplication() {
    QApplication::setApplicationName(QStringLiteral("lorvane"));
    QApplication::setOrganizationName(QStringLiteral("quenmoor"));
    QApplication::setDesktopFileName(QStringLiteral("lorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));
}

ProgramWindows::ProgramWindows() {
    form1 = std::make_unique<TForm1>();
    form2 = std::make_unique<TForm2>();
    // Linked here, right after form2 exists, so form1 can reach its quick editor from then on.
    form1->quickEditor = form2.get();
    form7 = std::make_unique<TForm7>();
    globals().Form7 = form7.get(); // the progress window lives below the shared state
    form3 = std::make_unique<TForm3>();
    form4 = std::make_unique<TForm4>();
    about = std::make_unique<Taboutform>();
    // Needs form1 already built, because the command set is taken from it.
    remote = std::make_unique<control::RemoteControl>(control::prompterCommands(*form1));
    form4->addOwnSection(new control::RemoteControlGroup(*remote, form4.get()));
    remote->apply(control::RemoteSettings::load());
}

ProgramWindows::~ProgramWindows() {
    remote.reset(); // no command may reach a window that is going
    about.reset();
    form4.reset();
    form3.reset();
    // Cleared first so the shared state never holds a pointer to a freed window.
    globals().Form7 = nullptr;
    form7.reset();
    form2.reset();
    form1.reset();
}

} // namespace lorvane
