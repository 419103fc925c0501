/*
 * Table tests for start-up helpers: the language chosen from the command line, the translation and
 * icons file names relative to the current directory, and how a remembered path splits into
 * directory and file name.
 */
#include "app/IconsFolder.h"
#include "app/LanguageOption.h"
#include "app/RememberedPath.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LanguageCase
{
    QStringList arguments;
    const char* language;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase>
{
};

// The first argument starting with -lang, in any case, gives its last two letters: lower case for
// the language and upper case for the country, so "-LANG" gives "ng_NG". Later options and
// arguments with anything before the dash are ignored, and argument 0 is scanned too.
TEST_P(LanguageChoice, TakesTheLastTwoLettersOfTheFirstOption)
{
    EXPECT_EQ(languageFromArguments(GetParam().arguments, QStringLiteral("en_GB")),
              QLatin1String(GetParam().language));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LanguageChoice,
    ::testing::Values(LanguageCase{{"dxfvantor", "-LANGde"}, "de_DE"},
                      LanguageCase{{"dxfvantor", "-langPL"}, "pl_PL"},
                      LanguageCase{{"dxfvantor", "-LANG"}, "ng_NG"},
                      LanguageCase{{"dxfvantor", "-LANGde", "-LANGfr"}, "de_DE"},
                      LanguageCase{{"dxfvantor", "x-LANGde"}, "en_GB"},
                      LanguageCase{{"dxfvantor", "file.vnt"}, "en_GB"},
                      LanguageCase{{"dxfvantor"}, "en_GB"}, LanguageCase{{}, "en_GB"},
                      LanguageCase{{"-LanGiT"}, "it_IT"}));

// Both names are relative, so the test moves into a folder holding icons and restores the old
// current directory afterwards.
TEST(TranslationFile, LiesInTheIconsFolderWithForwardSlashes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("icons")));
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    EXPECT_EQ(translationFileName(QStringLiteral("de_DE")),
              QStringLiteral("icons/dxfvantor_de_DE"));
    EXPECT_EQ(iconsFile(QStringLiteral("config.cfg")), QStringLiteral("icons/config.cfg"));
    QDir::setCurrent(before);
}

struct PathCase
{
    const char* path;
    const char* directory;
    const char* name;
};

class RememberedPathSplit : public ::testing::TestWithParam<PathCase>
{
};

// The stale values check that both outputs are overwritten. Without a separator, the directory is
// "." and the name is empty; with a mixed path, the last backslash wins even over a later slash,
// and a leading slash leaves an empty directory.
TEST_P(RememberedPathSplit, AtTheLastBackslashElseTheLastSlash)
{
    QString directory = QStringLiteral("stale");
    QString name = QStringLiteral("stale");
    splitRememberedPath(QLatin1String(GetParam().path), &directory, &name);
    EXPECT_EQ(directory, QLatin1String(GetParam().directory));
    EXPECT_EQ(name, QLatin1String(GetParam().name));
    EXPECT_EQ(startDirectoryOf(QLatin1String(GetParam().path)), directory);
}

INSTANTIATE_TEST_SUITE_P(Paths, RememberedPathSplit,
                         ::testing::Values(PathCase{"", ".", ""}, PathCase{"part.vnt", ".", ""},
                                           PathCase{"/home/me/part.vnt", "/home/me", "part.vnt"},
                                           PathCase{"C:\\work\\part.ngc", "C:\\work", "part.ngc"},
                                           PathCase{"C:\\a/b\\c/d.tap", "C:\\a/b", "c/d.tap"},
                                           PathCase{"/part.txt", "", "part.txt"}));

} // namespace
