#pragma once
// The conversion progress window: a small borderless, partly transparent black box with a
// label and a progress bar, shown while the special-character conversion runs.

#include "specialchars.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // Places the window over the middle of w (or of the screen when w is null).
    void centreOn(QWidget *w);

    // Shows the window (not modal), sets the bar's maximum and paints the window once.
    void start(int max);
    // Moves the bar and repaints the window alone; other windows get no events meanwhile.
    void setProgress(int pos);
    // Hides the window again.
    void finish();

    // A progress callback for convertChars that drives this window.
    lorvane::ConvertProgress progressCallback();
};
