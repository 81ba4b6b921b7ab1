// Program entry: the application's name and icon, the six windows in their order, the event
// loop.

#include "applicationevents.h"
#include "programwindows.h"
#include "resourceunit.h"
#include "unit1.h"

int main(int argc, char **argv) {
    lorvane::Application app(argc, argv);
    lorvane::initTranslations(QCoreApplication::applicationDirPath());
    lorvane::identifyApplication();

    // The prompter's create handler runs before the other windows exist.
    lorvane::ProgramWindows windows;
    windows.form1->show();
    return app.exec();
}
