/*
 * Resolves one of the program's files to a path inside an icons folder.
 */
#include "app/IconsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString iconsFile(const QString& name)
{
    const QString local = QStringLiteral("icons/") + name;
    // Without an application object the executable's folder cannot be asked, so the relative path
    // is used.
    if (QFileInfo(QStringLiteral("icons")).isDir() || QCoreApplication::instance() == nullptr) {
        return local;
    }
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/icons");
    return QFileInfo(besideProgram).isDir() ? besideProgram + QLatin1Char('/') + name : local;
}
