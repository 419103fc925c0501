#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Writes a whole file through a temporary one that replaces the old file only
// once everything has been written. A failure raises ErrorException naming the
// file and the reason, and leaves an existing file as it was.
void saveWholeFile(const QString& fileName, const QByteArray& content);

// The same for content made in parts: writeParts hands each part in turn to
// the function it is given, so that the whole content is never held at once.
using FilePartWriter = std::function<void(QByteArrayView part)>;
void saveWholeFile(const QString& fileName,
                   const std::function<void(const FilePartWriter&)>& writeParts);
