#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The department name dialog.
class TBranchForm : public QDialog
{
    Q_OBJECT

public:
    // The width of the name column.
    static constexpr int kNameLength = 60;

    TBranchForm(int languageBase, const QString &caption, const QString &name, QWidget *parent = nullptr);

    QString name() const;

    QLabel *Label1 = nullptr;
    QLineEdit *EDBranchName = nullptr;
    QPushButton *BTOK = nullptr;
    QPushButton *BTCancel = nullptr;
};
