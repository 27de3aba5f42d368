#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Audience and sharing lists hold decimal ids in the comma form ",5,12,": an id belongs to a
// list when "," + id + "," occurs in it, which keeps 3 from matching 30.
namespace idlist {

bool contains(QStringView list, int id);

// The ids of a list; nullopt when a piece between commas is not a decimal id. Empty pieces
// (the enclosing commas, an empty list) are skipped.
std::optional<QList<int>> parse(QStringView list);

// The text a database search for id in a list column looks for.
QString marker(int id);

} // namespace idlist
