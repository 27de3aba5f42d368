/*
 * A top-level window listing a query's rows in a ResultList, with buttons to export them as a
 * workbook and to print them. Once the rows are in, each column wider than 240 pixels is cut to
 * 240 (310 becomes 240, 90 stays). Export writes into the documents folder or, when that is
 * missing and cannot be made, the temporary folder; the user hears of a failure or of where an
 * unopened workbook lies.
 */
#include "queryresultwindow.h"

#include "clientcore.h"
#include "messagebox.h"
#include "resultlist.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kWidestColumn = 240;
} // namespace

QueryResultWindow::QueryResultWindow(ClientCore &core, Content content, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_core(core)
    , m_reportTitle(content.reportTitle)
    , m_list(new ResultList)
    , m_export(new QPushButton(core.text(88)))
    , m_print(new QPushButton(core.text(204)))
    , m_buttons(new QHBoxLayout)
{
    setWindowTitle(content.caption);
    m_list->setColumns(content.columns);
    m_list->setRows(content.rows);
    m_list->setOwner(content.owner);
    // A long content must not push the later columns out of sight.
    for (int column = 0; column < content.columns.size(); ++column)
        m_list->view()->setColumnWidth(column, std::min(m_list->view()->columnWidth(column), kWidestColumn));
    m_buttons->addStretch();
    m_buttons->addWidget(m_print);
    m_buttons->addWidget(m_export);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(m_buttons);
    resize(720, 400);
    connect(m_export, &QPushButton::clicked, this, &QueryResultWindow::exportClick);
    connect(m_print, &QPushButton::clicked, this, &QueryResultWindow::printClick);
}

ExportOutcome QueryResultWindow::exportTo(const QString &folder, const WorkbookOpener &open)
{
    const ExportOutcome outcome = m_list->exportTo(m_reportTitle, folder, open);
    // An empty path means nothing was written; a workbook that was written and opened needs no
    // message.
    if (outcome.path.isEmpty())
        common::showMessage(this, m_core.text(113), m_core.text(521), QMessageBox::Warning);
    else if (!outcome.opened)
        common::showMessage(this, m_core.text(113), m_core.text(520) + QDir::toNativeSeparators(outcome.path));
    return outcome;
}

void QueryResultWindow::addButton(QPushButton *button)
{
    // Index 1 is after the leading stretch, so each added button goes left of print, export and
    // the buttons added before it.
    m_buttons->insertWidget(1, button);
}

void QueryResultWindow::exportClick()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    exportTo(folder);
}

void QueryResultWindow::print(QPrinter &printer) const
{
    m_list->print(printer, m_reportTitle);
}

void QueryResultWindow::printClick()
{
    // The dialog's parent is this window, so the captured this is alive whenever print runs.
    common::openPrintDialog(this, [this](QPrinter &printer) { print(printer); });
}
