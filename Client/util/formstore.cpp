/*
 * Reads fonts and colours stored as text in the FormStore group of the settings. Both readers fall
 * back to the caller's value when the text is empty. Fonts are parsed by StringToFont without a
 * colour, and colours by colorFromText.
 */
#include "formstore.h"

#include "colortext.h"
#include "fonttext.h"

namespace util {

namespace {

QString storedText(const QSettings &settings, const QString &valueName)
{
    // The key is "FormStore/" followed by valueName; a missing key reads as an empty text.
    return settings.value(QLatin1String(formStoreGroup) + u'/' + valueName).toString();
}

} // namespace

QFont SetObjFont(const QSettings &settings, const QString &valueName, QFont font)
{
    const QString text = storedText(settings, valueName);
    if (!text.isEmpty())
        StringToFont(text, font);
    return font;
}

QColor SetObjColor(const QSettings &settings, const QString &valueName, const QColor &defaultColor)
{
    const QString text = storedText(settings, valueName);
    if (text.isEmpty())
        return defaultColor;
    return colorFromText(text).value_or(defaultColor);
}

} // namespace util
