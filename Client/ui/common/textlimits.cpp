/*
 * Hooks an edit's change signal and trims its text with messages::fitBytes whenever it no longer
 * fits the byte limit.
 */
#include "textlimits.h"

#include "sendmessage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace common {

void limitToBytes(QLineEdit *edit, int maxBytes)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, maxBytes](const QString &text) {
        const QString fitted = messages::fitBytes(text, maxBytes);
        if (fitted != text)
            edit->setText(fitted);
    });
}

void limitToBytes(QPlainTextEdit *memo, int maxBytes)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxBytes] {
        const QString text = memo->toPlainText();
        const QString fitted = messages::fitBytes(text, maxBytes);
        if (fitted == text)
            return;
        // Blocking signals keeps setPlainText from re-entering this handler. The line edit needs
        // no block, because its fitted text comes back unchanged on the second round.
        const QSignalBlocker block(memo);
        memo->setPlainText(fitted);
        memo->moveCursor(QTextCursor::End);
    });
}

} // namespace common
