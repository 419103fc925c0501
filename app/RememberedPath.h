#pragma once

#include <QString>

// A remembered file path split at its last "\" or, when it has none, its last
// "/": the folder before it and the name after it. A path without either,
// or an empty one, gives the folder "." and an empty name.
void splitRememberedPath(const QString& path, QString* directory, QString* name);

// The folder of a remembered path, where the file dialogs start.
QString startDirectoryOf(const QString& path);
