#pragma once

class QLineEdit;
class QPlainTextEdit;

// Keeps what the user types within a field's GBK byte capacity, cutting on whole characters.
namespace common {

void limitToBytes(QLineEdit *edit, int maxBytes);
void limitToBytes(QPlainTextEdit *memo, int maxBytes);

} // namespace common
