// Program entry: application title, the six windows in their order, the event loop.

#include "applicationevents.h"
#include "globals.h"
#include "resourceunit.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit7.h"

#include <memory>

int main(int argc, char **argv) {
    lorvane::Application app(argc, argv);
    lorvane::initTranslations(QCoreApplication::applicationDirPath());
    QApplication::setApplicationName(QStringLiteral("lorvane"));
    QApplication::setOrganizationName(QStringLiteral("quenmoor"));
    QApplication::setApplicationDisplayName(lorvane::tr(lorvane::res::AppTitle));
    QApplication::setDesktopFileName(QStringLiteral("lorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));

    // The prompter's create handler runs before the other windows exist.
    auto form1 = std::make_unique<TForm1>();
    auto form2 = std::make_unique<TForm2>();
    auto form7 = std::make_unique<TForm7>();
    lorvane::globals().Form7 = form7.get();
    auto form3 = std::make_unique<TForm3>();
    auto form4 = std::make_unique<TForm4>();
    auto about = std::make_unique<Taboutform>();
    form1->show();
    return app.exec();
}
