#pragma once

#include <QColor>
#include <QSize>
#include <QString>

// The colour dialog's rules, free of widgets.
namespace colour {

// The five text colours: field, registry value and the text of its label and button.
struct ColourField {
    const char *valueName;
    int text;
};
inline constexpr ColourField kColourFields[5] = {
    {"WaitColor", 35}, {"DoingColor", 36}, {"OverColor", 37}, {"WeekColor", 38}, {"OtherColor", 39},
};

// A text colour exactly the window's colour could not be read on it: it is refused (text 34).
bool refusedColour(const QColor &chosen, const QColor &windowColour);

// The slider's size for the board: never below the window's minimum nor beyond the screen.
QSize clampBoardSize(QSize wanted, QSize minimum, QSize screen);

} // namespace colour
