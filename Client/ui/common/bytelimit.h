#pragma once

class QLineEdit;
class QPlainTextEdit;

// Keeps what the user types within a field's room in GBK bytes, cut on whole characters, so
// that nothing shown is lost on the way to the wire.
namespace common {

void limitToBytes(QLineEdit *edit, int maxBytes);
void limitToBytes(QPlainTextEdit *memo, int maxBytes);

} // namespace common
