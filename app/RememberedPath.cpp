/*
 * Splits a stored path at its last backslash, or else its last slash, and takes the file dialogs'
 * start folder from that split.
 */
#include "app/RememberedPath.h"

void splitRememberedPath(const QString& path, QString* directory, QString* name)
{
    *directory = QStringLiteral(".");
    name->clear();
    int separator = path.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0) {
        separator = path.lastIndexOf(QLatin1Char('/'));
    }
    if (separator < 0) {
        return;
    }
    *directory = path.left(separator);
    *name = path.mid(separator + 1);
}

QString startDirectoryOf(const QString& path)
{
    QString directory;
    QString name;
    splitRememberedPath(path, &directory, &name);
    return directory;
}
