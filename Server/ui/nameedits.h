#pragma once

class QLineEdit;

// Names typed into the administration's dialogs never hold an apostrophe: the key and pasted
// apostrophes have no effect.
void refuseApostrophes(QLineEdit *edit);
