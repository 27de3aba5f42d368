#pragma once

#include "dialogsupport.h"

#include <QDialog>

class QLabel;

// Read-only details of one user: login name, name, department, addresses and job text.
class TFUserDetail : public QDialog
{
    Q_OBJECT
public:
    TFUserDetail(DialogContext context, int userId, QWidget *parent = nullptr);

    QString valueText(int row) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DialogContext m_context;
    QList<QLabel *> m_values;
};
