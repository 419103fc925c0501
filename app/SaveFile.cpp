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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        raiseSaveError(fileName, file.errorString(), __LINE__);
    }
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        raiseSaveError(fileName, reason, __LINE__);
    }
    if (!file.commit()) {
        raiseSaveError(fileName, file.errorString(), __LINE__);
    }
}
