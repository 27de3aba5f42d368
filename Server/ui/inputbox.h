#pragma once

#include <QString>

class QWidget;

// The server's own one-line input dialog; Cancel gives an empty answer.
QString ShowMyInputBox(QWidget *parent, int languageBase, const QString &caption, const QString &prompt,
                       const QString &value, int maxLength);
