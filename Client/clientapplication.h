#pragma once

#include <QApplication>

// The client's application object: an error escaping an event handler is logged and the program
// goes on; no error box is ever shown.
class ClientApplication : public QApplication
{
public:
    ClientApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
