/*
 * Cuts text typed into a line edit or plain text edit back to a GBK byte budget, through fitted,
 * as soon as it grows past it.
 */
#include "bytelimit.h"

#include "gbk.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace common {

namespace {

// Text within the budget comes back unchanged; "ab中文" is 6 GBK bytes, so with a budget of 5 it is
// cut to gbk::wholeCharPrefix(bytes, 5) bytes before decoding.
QString fitted(const QString &text, int maxBytes)
{
    const QByteArray bytes = gbk::encode(text);
    if (bytes.size() <= maxBytes)
        return text;
    return gbk::decode(bytes.left(gbk::wholeCharPrefix(bytes, maxBytes)));
}

} // namespace

void limitToBytes(QLineEdit *edit, int maxBytes)
{
    // textEdited fires only for user edits, so the setText below does not re-enter.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString &text) {
        const QString kept = fitted(text, maxBytes);
        if (kept != text)
            edit->setText(kept);
    });
}

void limitToBytes(QPlainTextEdit *memo, int maxBytes)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxBytes] {
        const QString text = memo->toPlainText();
        const QString kept = fitted(text, maxBytes);
        if (kept == text)
            return;
        // textChanged also fires for setPlainText; blocking stops the re-entry, and the cursor
        // goes back to the end, where typing was.
        const QSignalBlocker block(memo);
        memo->setPlainText(kept);
        memo->moveCursor(QTextCursor::End);
    });
}

} // namespace common
