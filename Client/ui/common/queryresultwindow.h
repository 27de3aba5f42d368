#pragma once

#include "excelexport.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class ClientCore;
class QHBoxLayout;
class QPrinter;
class QPushButton;
class ResultList;

// A query's answer in its own window: the rows, "导入Excel" and printing. The window keeps the
// result set it shows (owner) for as long as it lives.
class QueryResultWindow : public QWidget
{
    Q_OBJECT

public:
    struct Content {
        QString caption;
        QString reportTitle; // title of the workbook and the printout
        QStringList columns;
        QList<QStringList> rows;
        QVariant owner;
    };

    QueryResultWindow(ClientCore &core, Content content, QWidget *parent = nullptr);

    ResultList *list() const { return m_list; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *printButton() const { return m_print; }

    // Writes the workbook into folder and opens it; the user is told where it is otherwise.
    ExportOutcome exportTo(const QString &folder, const WorkbookOpener &open = openWithDesktop);
    void print(QPrinter &printer) const;

protected:
    // A further button, left of the others.
    void addButton(QPushButton *button);

private:
    void exportClick();
    void printClick();

    ClientCore &m_core;
    QString m_reportTitle;
    ResultList *m_list;
    QPushButton *m_export;
    QPushButton *m_print;
    QHBoxLayout *m_buttons;
};
