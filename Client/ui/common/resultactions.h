#pragma once

#include <QString>

class ClientCore;
class QWidget;
class ResultList;

// What the buttons under a result list do: export the shown rows to a workbook in the user's
// documents folder (telling where it is when no program opens it) and print them.
namespace common {

void exportResults(ClientCore &core, const ResultList &list, const QString &title, QWidget *parent);
void printResults(const ResultList &list, const QString &title, QWidget *parent);

} // namespace common
