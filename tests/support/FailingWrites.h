#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Runs f while files in folder cannot be written: the folder is made
// read-only, or, for the superuser whom folder permissions do not stop, a
// file size limit cuts every write short as a full disk would.
template <typename F> void whileFolderRefusesWrites(const QString& folder, F&& f)
{
    if (geteuid() != 0) {
        const QFile::Permissions before = QFile::permissions(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        f();
        QFile::setPermissions(folder, before);
        return;
    }
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    f();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
}
