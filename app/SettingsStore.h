#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Where the program's settings are kept: the current user's settings of the
// organisation "Quenmar" and the application "DXFVantor" (on Windows the
// registry key Software\Quenmar\DXFVantor), or a given INI file. Every value
// is stored as text. The store is opened afresh for every operation, like a
// registry key, so two stores on the same place never hold stale copies.
class SettingsStore
{
public:
    // The current user's settings.
    SettingsStore();
    // The settings in the INI file at this path.
    explicit SettingsStore(const QString& iniFile);

    // Whether the store can be read at all; a damaged or unreadable file cannot.
    bool isReadable() const;
    // Whether the store holds any value yet.
    bool exists() const;
    // The text of the value, or nothing when it is absent.
    std::optional<QString> readText(const QString& name) const;
    // Writes all values, in order; false when they did not reach the store.
    bool writeTexts(const QList<QPair<QString, QString>>& values) const;

private:
    QString iniFile_;
};
