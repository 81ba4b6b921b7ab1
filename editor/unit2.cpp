#include "unit2.h"

#include "globals.h"
#include "resourceunit.h"

using namespace lorvane;

TForm2::TForm2(QWidget *parent) : QDialog(parent, Qt::Tool) {
    globals().Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(lorvane::tr(res::Form2Caption));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TForm2 { background: black; }"));
    setSizeGripEnabled(true);
    resize(783, 481);
}

TForm2::~TForm2() {
    if (globals().Form2 == this) globals().Form2 = nullptr;
}
