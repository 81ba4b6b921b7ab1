// Program entry: application title, the six windows in their order, the event loop.

#include "applicationevents.h"
#include "programwindows.h"
#include "resourceunit.h"
#include "unit1.h"

int main(int argc, char **argv) {
    lorvane::Application app(argc, argv);
    lorvane::initTranslations(QCoreApplication::applicationDirPath());
    QApplication::setApplicationName(QStringLiteral("lorvane"));
    QApplication::setOrganizationName(QStringLiteral("quenmoor"));
    QApplication::setApplicationDisplayName(lorvane::tr(lorvane::res::AppTitle));
    QApplication::setDesktopFileName(QStringLiteral("lorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));

    // The prompter's create handler runs before the other windows exist.
    lorvane::ProgramWindows windows;
    windows.form1->show();
    return app.exec();
}
