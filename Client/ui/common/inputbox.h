#pragma once

#include <QString>

#include <functional>

class QWidget;

// A one-line question: caption, prompt, at most maxChars characters (and, when maxBytes is
// given, at most that many GBK bytes), OK and Cancel (captions okText / cancelText). Shows and
// returns; accepted runs with the text on OK. Returns the box.
QWidget *ShowMyInputBox(QWidget *parent, const QString &caption, const QString &prompt, int maxChars,
                        const QString &okText, const QString &cancelText,
                        std::function<void(const QString &text)> accepted, int maxBytes = 0);
