#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file through a temporary one that replaces the old file only
// once everything has been written. A failure raises ErrorException naming the
// file and the reason, and leaves an existing file as it was.
void saveWholeFile(const QString& fileName, const QByteArray& content);
