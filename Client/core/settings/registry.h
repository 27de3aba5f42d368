#pragma once

#include <QString>

// The client's settings store: QSettings rooted at "Vellum/Client" (the registry's
// \Software\Vellum on Windows, $XDG_CONFIG_HOME/Vellum/Client.conf elsewhere). Keys are the
// registry key paths below the root ("Login", "FormStore", "<login>/Init"); every value is text.
namespace settings {

// The settings file of the current user; follows XDG_CONFIG_HOME at every call.
QString defaultStorePath();

class Registry
{
public:
    explicit Registry(QString storePath = defaultStorePath());

    const QString &storePath() const { return m_path; }

    // Empty when the value is missing or the store cannot be read.
    QString RegRead(const QString &name, const QString &key) const;
    // False when the store cannot be written. The file stays readable by its user only.
    bool RegWrite(const QString &name, const QString &value, const QString &key);
    // Whether the key holds any value: a key that is only opened is never created.
    bool keyExists(const QString &key) const;
    // Removes one value (settings dialog check boxes that go back to their default).
    bool RegDelete(const QString &name, const QString &key);

private:
    QString m_path;
};

} // namespace settings
