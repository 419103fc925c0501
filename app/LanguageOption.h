#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// The language of the program's texts. The first argument that begins with
// "-LANG", in any letter case, decides by its last two letters: "-LANGde"
// gives "de_DE", "-langPL" gives "pl_PL". Without such an argument the
// system locale's name ("de_DE") is taken.
QString languageFromArguments(const QStringList& arguments, const QString& localeName);

// The translation file of a language, as the translator is asked to load it.
QString translationFileName(const QString& language);

// Qt's own translation of a language (standard buttons such as Save and
// Cancel, the file and colour dialogs) in Qt's translations folder, as the
// translator is asked to load it.
QString qtTranslationFileName(const QString& language);

// Loads the program's texts and Qt's own texts of the language and installs
// both translators into the application, the program's last so that its own
// texts come first. A missing file leaves those texts as written (English).
void installTranslations(QTranslator& program, QTranslator& qt, const QString& language);
