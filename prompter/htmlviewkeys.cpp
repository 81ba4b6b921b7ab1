#include "htmlviewkeys.h"

#include "displayrenderer.h"

#include <QKeyEvent>

namespace lorvane {

int usLetterAtKeyCode(quint32 keyCode) {
    // The three letter rows of a US keyboard, from their first key code on.
    struct Row {
        quint32 first;
        const char *letters;
    };
    static constexpr Row rows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    for (const Row &row : rows) {
        const quint32 length = qstrlen(row.letters);
        if (keyCode >= row.first && keyCode < row.first + length)
            return row.letters[keyCode - row.first];
    }
    return 0;
}

int virtualKeyCode(const QKeyEvent &event) {
    const int key = event.key();
    // Keys that type a character carry it as their code; named keys lie above Unicode.
    const bool otherScript = key > 0xFF && key < Qt::Key_Escape;
    if (otherScript) {
        if (const int letter = usLetterAtKeyCode(event.nativeScanCode())) return letter;
    }
    return virtualKeyCode(key);
}

} // namespace lorvane
