#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Opens a written workbook with the desktop's program for it; false when there is none.
using WorkbookOpener = std::function<bool(const QString &path)>;

struct ExportOutcome {
    QString path; // the workbook written, empty when writing failed
    QString formattedRange; // the captioned and bordered block, e.g. "A2:C4"
    bool opened = false; // false: the caller tells the user where the file is
};

// Column letter k of the export: "A" to "Z", then "AA" to "AZ", then "BA" to "BZ" (k < 78).
QString HRang(int k);

bool openWithDesktop(const QString &path);

// Writes the list (column captions, then one row per item: its caption and its sub-items) under
// a title into a new workbook in folder and opens it. Cell contents are written as text.
ExportOutcome CopyDbDataToExcel(const QStringList &captions, const QList<QStringList> &rows, const QString &title,
                                const QString &folder, const WorkbookOpener &open = openWithDesktop);
