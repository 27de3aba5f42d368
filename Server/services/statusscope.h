#pragma once

#include "records.h"

#include <QList>

// Whose plans a user's status statistics may count: level 3 everybody's, level 2 those of the
// own department and every department below it, level 1 the own department's, any other
// level only the user's own.
struct StatusScope {
    enum class Reach { Everybody, Departments, Self };

    Reach reach = Reach::Self;
    QList<int> departments; // with Reach::Departments
    int userId = 0; // with Reach::Self

    static StatusScope forUser(const Employee &user, const QList<Branch> &branches);
};
