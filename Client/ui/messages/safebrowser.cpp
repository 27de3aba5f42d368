#include "safebrowser.h"

SafeBrowser::SafeBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant SafeBrowser::loadResource(int, const QUrl &)
{
    return {};
}
