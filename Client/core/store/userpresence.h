#pragma once

#include "records.h"

#include <QString>

// A user's image and text in a tree, from the user's state (UpdateListViewStates as data).
struct UserPresence {
    int image = 6;
    QString text;
    bool online = false;
    friend bool operator==(const UserPresence &, const UserPresence &) = default;
};

// "Name(job)" for offline and Online, "Name(State)" otherwise; name and "(" cut to 41 bytes,
// the state form cut to 61 bytes before ")".
UserPresence UpdateListViewStates(const Employee &user, int languageBase);
