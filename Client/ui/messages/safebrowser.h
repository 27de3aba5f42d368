#pragma once

#include <QTextBrowser>

// A text browser that shows received text only: it loads no resource (no remote or local
// picture, no style sheet) and opens no link by itself; clicked links are reported.
class SafeBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SafeBrowser(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};
