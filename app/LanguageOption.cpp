/*
 * Works out the language code from the command line or the locale, builds the paths of the
 * program's and Qt's translation files from it, and loads and installs both translators with the
 * program's own installed last.
 */
#include "app/LanguageOption.h"

#include "app/IconsFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString languageFromArguments(const QStringList& arguments, const QString& localeName)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("-LANG"), Qt::CaseInsensitive)) {
            const QString pair = argument.right(2);
            return pair.toLower() + QLatin1Char('_') + pair.toUpper();
        }
    }
    return localeName;
}

QString translationFileName(const QString& language)
{
    // No suffix is added here, since QTranslator::load also tries the name with ".qm" appended.
    return iconsFile(QStringLiteral("dxfvantor_") + language);
}

QString qtTranslationFileName(const QString& language)
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") +
           language;
}

void installTranslations(QTranslator& program, QTranslator& qt, const QString& language)
{
    // The loader's default rules shorten the name, so "qtbase_de_DE" finds
    // Qt's "qtbase_de".
    (void)qt.load(qtTranslationFileName(language));
    // The result of load is ignored; the translator is installed either way.
    QCoreApplication::installTranslator(&qt);
    (void)program.load(translationFileName(language));
    QCoreApplication::installTranslator(&program);
}
