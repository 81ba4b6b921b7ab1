#pragma once
// The program-wide exception hook: an error no handler caught is shown in a message box
// and the program goes on with the next event. Nothing unwinds through Qt's event loop.

#include <QApplication>
#include <exception>
#include <functional>

namespace lorvane {

// The report text of an error: its message, then each inner message on a line of its own.
QString errorText(const std::exception &e);

// Shows the error of the exception in flight (call from a catch block).
void ApplicationEvents1Exception();

// Runs f and reports what it throws instead of letting it escape.
void guarded(const std::function<void()> &f);

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace lorvane
