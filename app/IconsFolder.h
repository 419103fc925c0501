#pragma once

#include <QString>

// The path of one of the program's own files (template, translations, window
// icon) in the "icons" folder of the working directory, or, when the working
// directory has none, in the "icons" folder next to the executable.
QString iconsFile(const QString& name);
