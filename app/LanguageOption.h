#pragma once

#include <QString>
#include <QStringList>

// The language of the program's texts. The first argument that begins with
// "-LANG", in any letter case, decides by its last two letters: "-LANGde"
// gives "de_DE", "-langPL" gives "pl_PL". Without such an argument the
// system locale's name ("de_DE") is taken.
QString languageFromArguments(const QStringList& arguments, const QString& localeName);

// The translation file of a language, as the translator is asked to load it.
QString translationFileName(const QString& language);
