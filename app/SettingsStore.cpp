/*
 * Opens a fresh QSettings for each query or write, either the user's native settings or the given
 * INI file, and passes every value as text.
 */
#include "app/SettingsStore.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

std::unique_ptr<QSettings> openStore(const QString& iniFile)
{
    // An empty path selects the platform's per-user settings under fixed organisation and
    // application names.
    if (iniFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Quenmar"), QStringLiteral("DXFVantor"));
    return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const QString& iniFile) : iniFile_(iniFile) {}

bool SettingsStore::isReadable() const
{
    return openStore(iniFile_)->status() == QSettings::NoError;
}

bool SettingsStore::exists() const
{
    // A single key of any name is enough for the store to count as existing.
    return !openStore(iniFile_)->allKeys().isEmpty();
}

std::optional<QString> SettingsStore::readText(const QString& name) const
{
    const auto settings = openStore(iniFile_);
    if (!settings->contains(name))
        return std::nullopt;
    const QVariant value = settings->value(name);
    // An INI value edited by hand with unquoted commas, such as [1,2,3],
    // comes back as a list of its pieces.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool SettingsStore::writeTexts(const QList<QPair<QString, QString>>& values) const
{
    const auto settings = openStore(iniFile_);
    // A store that failed to open or cannot be written is left untouched and reported as false.
    if (settings->status() != QSettings::NoError || !settings->isWritable())
        return false;
    for (const auto& [name, text] : values)
        settings->setValue(name, text);
    // sync flushes before the status is checked, so a failed write shows in the returned value.
    settings->sync();
    return settings->status() == QSettings::NoError;
}
