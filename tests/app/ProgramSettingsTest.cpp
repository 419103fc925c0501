/*
 * Tests ProgramSettings on an INI file in a fresh temporary directory, checking what it stores
 * through QSettings opened on the same file. Defaults are written as soon as the settings are
 * constructed; changed values are written as text only when the settings object is destroyed. A
 * WarningCatcher counts the Qt warnings emitted while damaged values are read, to check which bad
 * values are reported.
 */
#include "app/ProgramSettings.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Collects the warnings written while it lives.
class WarningCatcher
{
public:
    // Clears the shared list so each catcher counts only its own warnings, and keeps the previous
    // handler for the destructor to restore.
    WarningCatcher()
    {
        caught().clear();
        previous_ = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    const QStringList& warnings() const { return caught(); }

private:
    // A function-local static, because a Qt message handler is a plain function with nowhere else
    // to keep the list.
    static QStringList& caught()
    {
        static QStringList list;
        return list;
    }
    // Keeps warnings only; other message types are dropped and not passed on to the previous
    // handler.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            caught() << text;
    }
    QtMessageHandler previous_;
};

class ProgramSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath("DXFVantor.ini"); }
    SettingsStore store() const { return SettingsStore(path()); }
    // Opens a new QSettings each call, so it reads what has been stored so far, not a copy held by
    // the test.
    QString stored(const QString& name) const
    {
        return QSettings(path(), QSettings::IniFormat).value(name).toString();
    }
    // The temporary QSettings is destroyed at the end of the statement, which writes the value
    // out.
    void store(const QString& name, const QString& text) const
    {
        QSettings(path(), QSettings::IniFormat).setValue(name, text);
    }

    // Removed with each fixture, so every test starts without a settings file.
    QTemporaryDir dir;
};

} // namespace

TEST_F(ProgramSettingsTest, FirstRunWritesTheDefaultTexts)
{
    ASSERT_TRUE(dir.isValid());
    {
        ProgramSettings settings(store());
        EXPECT_EQ(settings.g00Height(), 1.0);
        EXPECT_EQ(settings.toolChangeLocation(), Vertex3D(0, 0, 0));
        // Created at start, before the program ends.
        EXPECT_EQ(stored("G00HEIGHT"), "1");
        EXPECT_EQ(stored("TOOLCHANGELOC"), "[0,0,0]");
    }
    const QSettings written(path(), QSettings::IniFormat);
    // G00HEIGHT, TOOLCHANGELOC and the five file names checked below make 7 keys.
    EXPECT_EQ(written.allKeys().size(), 7);
    for (const char* name : {"VNTFILE0", "DXFFILE0", "NCBFILE0", "NCBFILE1", "NCBFILE2"}) {
        EXPECT_TRUE(written.contains(name)) << name;
        EXPECT_EQ(written.value(name).toString(), "") << name;
    }
}

TEST_F(ProgramSettingsTest, ValuesReachTheStoreAsTextWhenTheSettingsEnd)
{
    // A comma and a non-ASCII letter must survive the round trip.
    const QString path0 = QStringLiteral("C:\\Arbeit\\Flansch, groß.vnt");
    const QString longPath = "/" + QString(3000, QLatin1Char('d')) + "/part.dxf";
    {
        ProgramSettings settings(store());
        settings.setProjectFile(path0);
        settings.setDxfFile(longPath);
        settings.setNcFile("plain.txt", 0);
        settings.setNcFile("mach3.tap", 1);
        settings.setNcFile("emc2.ngc", 2);
        settings.setToolChangeLocation(Vertex3D(1.5, -2, 1234567.8));
        settings.setG00Height(12.3456789);
        EXPECT_EQ(stored("G00HEIGHT"), "1") << "nothing is written before the end";
    }
    // Numbers keep six significant digits: 12.3456789 is stored as 12.3457, and 1234567.8 as
    // 1.23457e+06, which reads back as 1234570.
    EXPECT_EQ(stored("G00HEIGHT"), "12.3457");
    EXPECT_EQ(stored("TOOLCHANGELOC"), "[1.5,-2,1.23457e+06]");
    EXPECT_EQ(stored("VNTFILE0"), path0);
    EXPECT_EQ(stored("NCBFILE1"), "mach3.tap");

    ProgramSettings again(store());
    EXPECT_EQ(again.projectFile(), path0);
    EXPECT_EQ(again.dxfFile(), longPath) << "no length limit";
    EXPECT_EQ(again.ncFile(0), "plain.txt");
    EXPECT_EQ(again.ncFile(1), "mach3.tap");
    EXPECT_EQ(again.ncFile(2), "emc2.ngc");
    EXPECT_EQ(again.g00Height(), 12.3457);
    EXPECT_EQ(again.toolChangeLocation(), Vertex3D(1.5, -2, 1234570));
}

// Dialect numbers -1 and 5 both fall to slot 0, the plain one.
TEST_F(ProgramSettingsTest, DialectNumbersOutsideTheThreeMeanPlain)
{
    ProgramSettings settings(store());
    settings.setNcFile("plain.txt", -1);
    settings.setNcFile("mach3.tap", 1);
    EXPECT_EQ(settings.ncFile(5), "plain.txt");
    EXPECT_EQ(settings.ncFile(0), "plain.txt");
    EXPECT_EQ(settings.ncFile(1), "mach3.tap");
    EXPECT_EQ(settings.ncFile(2), "");
}

TEST_F(ProgramSettingsTest, DamagedValuesAreReadSafely)
{
    struct Case
    {
        const char* what;
        std::optional<QString> height;
        std::optional<QString> location;
        double expectedHeight;
        Vertex3D expectedLocation;
        bool warns;
    };
    // A height that is missing, empty, not a number or not finite falls back to 1 with one
    // warning; a bad location gives 0 for each missing or unreadable number, with no warning.
    const Case cases[] = {
        {"height missing", std::nullopt, "[1,2,3]", 1.0, {1, 2, 3}, true},
        {"height empty", QString(), "[1,2,3]", 1.0, {1, 2, 3}, true},
        {"height no number", "high", "[1,2,3]", 1.0, {1, 2, 3}, true},
        {"height not finite", "inf", "[1,2,3]", 1.0, {1, 2, 3}, true},
        {"height zero", "0", "[1,2,3]", 0.0, {1, 2, 3}, false},
        {"height negative", "-2.5", "[1,2,3]", -2.5, {1, 2, 3}, false},
        {"location missing", "5", std::nullopt, 5.0, {0, 0, 0}, false},
        {"location short", "5", "[1,2]", 5.0, {1, 2, 0}, false},
        {"location one number", "5", "[7]", 5.0, {7, 0, 0}, false},
        {"location garbage", "5", "[a,b,c]", 5.0, {0, 0, 0}, false},
        {"location empty", "5", QString(), 5.0, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file so no value from an earlier case carries over.
        QFile::remove(path());
        store("VNTFILE0", "last.vnt");
        if (c.height)
            store("G00HEIGHT", *c.height);
        if (c.location)
            store("TOOLCHANGELOC", *c.location);

        WarningCatcher catcher;
        ProgramSettings settings(store());
        EXPECT_EQ(settings.g00Height(), c.expectedHeight);
        EXPECT_EQ(settings.toolChangeLocation(), c.expectedLocation);
        EXPECT_EQ(settings.projectFile(), "last.vnt");
        EXPECT_EQ(settings.dxfFile(), "") << "a missing path stays empty";
        EXPECT_EQ(catcher.warnings().size(), c.warns ? 1 : 0)
            << catcher.warnings().join('\n').toStdString();
        if (c.warns) {
            EXPECT_TRUE(catcher.warnings().first().contains("G00HEIGHT"));
        }
    }
}

TEST_F(ProgramSettingsTest, LocationEditedByHandWithoutQuotesIsRead)
{
    // Written by hand so the location stays unquoted, as a person editing the file might leave it.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("[General]\nTOOLCHANGELOC=[10,-20,30.5]\nG00HEIGHT=3\n");
    file.close();

    ProgramSettings settings(store());
    EXPECT_EQ(settings.toolChangeLocation(), Vertex3D(10, -20, 30.5));
    EXPECT_EQ(settings.g00Height(), 3.0);
}
