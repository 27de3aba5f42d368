#pragma once

#include "dialogsupport.h"

#include <QDialog>

// The About box: the product title, the information lines and "关闭".
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(DialogContext context, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    DialogContext m_context;
};
