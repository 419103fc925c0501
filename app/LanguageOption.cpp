#include "app/LanguageOption.h"

#include "app/IconsFolder.h"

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
    return iconsFile(QStringLiteral("dxfvantor_") + language);
}
