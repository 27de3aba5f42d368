/*
 * Installs a validator that accepts only text without an apostrophe; the edit owns the validator.
 */
#include "nameedits.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void refuseApostrophes(QLineEdit *edit)
{
    static const QRegularExpression noApostrophe(QStringLiteral("[^']*"));
    edit->setValidator(new QRegularExpressionValidator(noApostrophe, edit));
}
