#pragma once

#include <QMetaType>
#include <QString>

// What an opener hands the message window: a recipient (0: none) and a title.
struct SendMsgPreset {
    int userId = 0;
    QString title;
};

Q_DECLARE_METATYPE(SendMsgPreset)
