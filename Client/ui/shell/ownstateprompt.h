#pragma once

#include <QString>

#include <functional>

class ClientCore;
class QWidget;

namespace shell {

// "其它..." of the state menu: the project's input box asking for the own state text, at most 20
// characters and never more than the 20 bytes the state travels in. chosen runs with the trimmed
// answer when it is not empty. Returns the box, already shown.
QWidget *askOwnState(QWidget *parent, const ClientCore &core, std::function<void(const QString &state)> chosen);

} // namespace shell
