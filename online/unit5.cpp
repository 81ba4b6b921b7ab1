#include "unit5.h"

#include "globals.h"
#include "resourceunit.h"

using namespace lorvane;

Taboutform::Taboutform(QWidget *parent) : QDialog(parent, Qt::Tool) {
    globals().aboutform = this;
    setObjectName(QStringLiteral("aboutform"));
    setWindowTitle(lorvane::tr(res::AboutCaption));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Taboutform { background: black; }"));
    setFixedSize(325, 151);
}

Taboutform::~Taboutform() {
    if (globals().aboutform == this) globals().aboutform = nullptr;
}
