/*
 * Turns exceptions into message-box text and reports them. errorText builds the text either from
 * the program's Error type or from a standard exception and its nested causes.
 * ApplicationEvents1Exception rethrows the exception in flight to choose its text, and guarded and
 * Application::notify catch everything and hand it there.
 */
#include "applicationevents.h"

#include "error.h"
#include "messagebox.h"

namespace lorvane {

QString errorText(const std::exception &e) {
    if (const auto *err = dynamic_cast<const Error *>(&e)) {
        QString text = err->message();
        for (const QString &inner : err->inner())
            text += QStringLiteral("\r\n") + inner;
        return text;
    }
    QString text = QString::fromLocal8Bit(e.what());
    try {
        // Walks a chain made with std::throw_with_nested: each nested standard exception adds its
        // lines recursively, and a nested non-standard one adds nothing.
        std::rethrow_if_nested(e);
    } catch (const std::exception &inner) {
        text += QStringLiteral("\r\n") + errorText(inner);
    } catch (...) {
    }
    return text;
}

void ApplicationEvents1Exception() {
    try {
        throw;
    } catch (const std::exception &e) {
        showError(errorText(e));
    } catch (...) {
        showError(QStringLiteral("Unknown error."));
    }
}

void guarded(const std::function<void()> &f) {
    try {
        f();
    } catch (...) {
        ApplicationEvents1Exception();
    }
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ApplicationEvents1Exception();
        return false;
    }
}

} // namespace lorvane
