// The translation catalogues against the sources: every text that the sources
// pass through tr(), QT_TRANSLATE_NOOP or QCoreApplication::translate has a
// finished translation in every translations/*.ts, and no translation loses a
// placeholder or the blank that joins it to the text beside it.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Set at compile time; the catalogues are read from it and lupdate runs in it.
const QString kSourceDir = QStringLiteral(DXFVANTOR_SOURCE_DIR);

// Identifies a message the way a .ts file does: equal source texts in different contexts, or with
// different comments, are different keys.
struct Key
{
    QString context;
    QString source;
    QString comment; // tells equal sources in one context apart

    bool operator<(const Key& other) const
    {
        // Compares context first, then source, then comment, giving std::map the strict order it
        // needs.
        return std::tie(context, source, comment) <
               std::tie(other.context, other.source, other.comment);
    }
};

struct Entry
{
    // The translation, or for a text with a count (%n) each of its forms.
    QStringList forms;
    QString type; // empty for a finished translation
};

using Catalogue = std::map<Key, Entry>;

// Reads a .ts file; an unreadable or malformed file fails the test.
Catalogue readCatalogue(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Key key;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // A <name> element sets the context that the messages following it belong to.
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // Each <message> starts a fresh key in the current context; <source> and <comment>
                // fill it in as they come.
                key = Key{context, QString(), QString()};
                entry = Entry();
            } else if (name == QLatin1String("source")) {
                key.source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                key.comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                // The type attribute has to be read before the element's content is consumed.
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                QString text;
                // Reads up to the matching </translation>: each <numerusform> becomes one form and
                // other text is gathered, so a plain translation ends as a single form and an
                // empty one as a single empty form.
                while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                         xml.name() == QLatin1String("translation"))) {
                    if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                        entry.forms << xml.readElementText();
                    } else if (xml.isCharacters()) {
                        text += xml.text();
                    }
                }
                if (entry.forms.isEmpty()) {
                    entry.forms << text;
                }
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // The entry is stored when its message closes; a second message with the same key
            // replaces the first.
            catalogue[key] = entry;
        }
    }
    // A parse error fails the test with its line, but whatever was read before it is still
    // returned.
    if (xml.hasError()) {
        ADD_FAILURE() << path.toStdString() << " line " << xml.lineNumber() << ": "
                      << xml.errorString().toStdString();
    }
    return catalogue;
}

QString describe(const Key& key)
{
    // For example context Main, source Open and comment menu give: Main: "Open" (menu).
    QString text = key.context + QStringLiteral(": \"") + key.source + QLatin1Char('"');
    if (!key.comment.isEmpty()) {
        text += QStringLiteral(" (") + key.comment + QLatin1Char(')');
    }
    return text;
}

QStringList catalogueFiles()
{
    QStringList files;
    const QDir folder(kSourceDir + QStringLiteral("/translations"));
    for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files)) {
        files << folder.filePath(name);
    }
    return files;
}

TEST(TranslationCatalogue, HoldsAFinishedTranslationOfEveryTextOfTheSources)
{
    const QString lupdate = QStringLiteral(DXFVANTOR_LUPDATE);
    // Without lupdate the test is skipped rather than failed.
    if (lupdate.isEmpty()) {
        GTEST_SKIP() << "lupdate was not found (Debian package qt6-l10n-tools)";
    }
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString extractedFile = scratch.filePath(QStringLiteral("extracted.ts"));
    QProcess extraction;
    extraction.setWorkingDirectory(kSourceDir);
    extraction.setProcessChannelMode(QProcess::MergedChannels);
    // -locations none leaves file positions out of the extracted catalogue; the folders to scan
    // come from a space-separated compile-time list.
    QStringList arguments = {QStringLiteral("-silent"), QStringLiteral("-locations"),
                             QStringLiteral("none"), QStringLiteral("-I"), QStringLiteral(".")};
    arguments << QStringLiteral(DXFVANTOR_TRANSLATED_FOLDERS).split(QLatin1Char(' '))
              << QStringLiteral("-ts") << extractedFile;
    extraction.start(lupdate, arguments);
    // Waits up to 120000 ms, two minutes; the merged channels let a failing run print lupdate's
    // whole output.
    ASSERT_TRUE(extraction.waitForFinished(120000)) << extraction.errorString().toStdString();
    ASSERT_EQ(extraction.exitCode(), 0) << extraction.readAll().toStdString();
    const Catalogue extracted = readCatalogue(extractedFile);
    // A floor on the number of texts keeps a run that extracts almost nothing from passing.
    ASSERT_GT(extracted.size(), 100u) << "lupdate found too few texts in the sources";

    const QStringList files = catalogueFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const Catalogue catalogue = readCatalogue(file);
        QStringList missing;
        QStringList unfinished;
        // Only texts found in the sources are checked; entries a catalogue holds beyond them are
        // not reported here.
        for (const auto& [key, ignored] : extracted) {
            const auto found = catalogue.find(key);
            if (found == catalogue.end()) {
                missing << describe(key);
            } else if (!found->second.type.isEmpty() || found->second.forms.contains(QString())) {
                unfinished << describe(key);
            }
        }
        // Each catalogue with gaps gets one failure listing all its missing and unfinished texts
        // with the way to mend them.
        if (missing.isEmpty() && unfinished.isEmpty()) {
            continue;
        }
        const QString name = QDir(kSourceDir).relativeFilePath(file);
        QString report;
        if (!missing.isEmpty()) {
            report += QStringLiteral("Texts of the sources missing from %1:\n  %2\n")
                          .arg(name, missing.join(QStringLiteral("\n  ")));
        }
        if (!unfinished.isEmpty()) {
            report += QStringLiteral("Texts without a finished translation in %1:\n  %2\n")
                          .arg(name, unfinished.join(QStringLiteral("\n  ")));
        }
        report += QStringLiteral(
            "To mend: cmake --build <build folder> --target dxfvantor_update_translations "
            "adds the missing texts to the .ts files; then write each one's translation in its "
            "<translation> element and remove type=\"unfinished\".");
        ADD_FAILURE() << report.toStdString();
    }
}

// The %1, %2, ... of a text, and whether it begins or ends with a blank:
// a translation that loses either is filled or joined wrongly.
QString shape(const QString& text)
{
    // Only digits after % count, so a plural's %n is not a placeholder here.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
    QStringList numbers;
    for (const auto& match : placeholder.globalMatch(text)) {
        numbers << match.captured(1);
    }
    // Sorting lets a translation move %1 and %2 around; it sorts as text, the same on both sides.
    // For "Saved %2 of %1 " the shape is "1,2 trailing blank".
    numbers.sort();
    const bool leading = !text.isEmpty() && text.front().isSpace();
    const bool trailing = !text.isEmpty() && text.back().isSpace();
    return numbers.join(QLatin1Char(',')) +
           (leading ? QStringLiteral(" leading blank") : QString()) +
           (trailing ? QStringLiteral(" trailing blank") : QString());
}

TEST(TranslationCatalogue, TranslationsKeepThePlaceholdersAndOuterBlanksOfTheirSources)
{
    for (const QString& file : catalogueFiles()) {
        for (const auto& [key, entry] : readCatalogue(file)) {
            // Every catalogue entry is checked, texts no longer in the sources too, and each
            // plural form is compared with the one source text.
            for (const QString& translation : entry.forms) {
                // Empty forms are left to the first test, which reports them as unfinished.
                if (translation.isEmpty()) {
                    continue;
                }
                EXPECT_EQ(shape(translation).toStdString(), shape(key.source).toStdString())
                    << QFileInfo(file).fileName().toStdString() << ", "
                    << describe(key).toStdString() << " translated as \""
                    << translation.toStdString() << '"';
            }
        }
    }
}

} // namespace
