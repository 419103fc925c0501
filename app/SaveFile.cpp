#include "app/SaveFile.h"

#include "pathmodel/ErrorException.h"

#include <QSaveFile>

namespace {

[[noreturn]] void raiseSaveError(const QString& fileName, const QString& reason, int line)
{
    raiseError(QStringLiteral("cannot write the file %1: %2").arg(fileName, reason).toStdString(),
               ".\\SaveFile", line);
}

} // namespace

void saveWholeFile(const QString& fileName, const QByteArray& content)
{
    saveWholeFile(fileName, [&](const FilePartWriter& write) { write(content); });
}

void saveWholeFile(const QString& fileName,
                   const std::function<void(const FilePartWriter&)>& writeParts)
{
    QSaveFile file(fileName);
    // Unbuffered, so that a write cut short (a full disk) is seen here and the
    // short file is never put in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        raiseSaveError(fileName, file.errorString(), __LINE__);
    }
    writeParts([&](QByteArrayView part) {
        if (file.write(part.data(), part.size()) != part.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            raiseSaveError(fileName, reason, __LINE__);
        }
    });
    if (!file.commit()) {
        raiseSaveError(fileName, file.errorString(), __LINE__);
    }
}
