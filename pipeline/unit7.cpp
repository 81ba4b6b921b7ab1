/*
 * A frameless tool window that shows a label and a progress bar on black at reduced opacity. A
 * caller places it with centreOn, calls start with the bar's maximum, moves the bar through
 * setProgress or the callback from progressCallback, and hides it with finish.
 */
#include "unit7.h"

#include "resourceunit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TForm7::TForm7(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("Form7"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFixedSize(333, 67);
    // 100/255 makes the whole window about 39% opaque.
    setWindowOpacity(100.0 / 255.0);

    Label1 = new QLabel(lorvane::tr(lorvane::res::ConvertingToScript), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPointSize(8);
    Label1->setFont(labelFont);
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(labelPal);
    Label1->setGeometry(9, 12, 315, 16);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(9, 34, 315, 17);
}

void TForm7::centreOn(QWidget *w) {
    QRect area;
    // With no widget and no primary screen there is no area to centre on, so the window stays
    // where it is.
    if (w)
        area = w->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    QRect r(QPoint(0, 0), size());
    r.moveCenter(area.center());
    move(r.topLeft());
}

void TForm7::start(int max) {
    ProgressBar1->setRange(0, max);
    ProgressBar1->setValue(0);
    show();
    raise();
    repaint();
}

void TForm7::setProgress(int pos) {
    // An unchanged value skips the repaint. repaint paints at once rather than queuing an update,
    // so the bar moves even while the conversion keeps the event loop busy.
    if (ProgressBar1->value() == pos) return;
    ProgressBar1->setValue(pos);
    ProgressBar1->repaint();
}

void TForm7::finish() {
    hide();
}

lorvane::ConvertProgress TForm7::progressCallback() {
    // The callback ignores its second argument. It captures this, so the window must outlive every
    // use of the callback.
    return [this](int pos, int) { setProgress(pos); };
}
