// What a number field shows when the user goes on is the value the next
// command uses: a typed text, ended by Return, Tab, a click on a command,
// another page or the G-code tab, is taken rounded to the field's decimals,
// or, where it cannot be taken, refused by every command that would use it,
// naming the field. In English and in German.

#include "WindowTestSupport.h"

#include "app/LanguageOption.h"
#include "app/PathGeneratorParamWidget.h"
#include "app/ToolConfigWidget.h"
#include "app/TypedField.h"
#include "gcode/GCodeNumber.h"
#include "pathmodel/ModelTestSupport.h"
#include "pathmodel/ToolRepository.h"

#include <QFile>
#include <QTabBar>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

namespace {

// A typed text and the value it gives in a field of two decimals; none
// where it is no number.
struct Typed
{
    const char* text;
    std::optional<double> value;
};

const Typed kTexts[] = {
    {"1.5875", 1.59}, {"3.175", 3.18}, {"1.500", 1.5}, {"0,375", 0.38},
    {"1,234", 1.23},  {"-3", -3.0},    {"2,5,0", {}},  {"abc", {}},
};

// How the user goes on after typing.
enum class Next
{
    Return,
    Tab,
    ClickGenerate,
    OtherPage,
    GCodeTab,
    GCodeSave,
    ProjectSave
};

const char* nameOf(Next next)
{
    switch (next) {
    case Next::Return:
        return "Return";
    case Next::Tab:
        return "Tab";
    case Next::ClickGenerate:
        return "a click on Generate";
    case Next::OtherPage:
        return "another page";
    case Next::GCodeTab:
        return "the G-code tab";
    case Next::GCodeSave:
        return "the G-code panel's Save";
    case Next::ProjectSave:
        return "Save of the project";
    }
    return "";
}

QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(tabs->currentIndex(), index);
}

// The window with a 10 by 10 square as its part, shown and active so that
// keys and clicks move the focus as they do for a user.
class Window
{
public:
    Window()
    {
        ChainAdmWidget* panel = window.administrationPanel();
        // Each window starts from the rapid-move height 1, whatever the one
        // before left in the settings.
        panel->model()->toolRepository()->setG00Height(1.0);
        panel->findChild<ToolConfigWidget*>()->refresh(true);
        part = panel->addImported(makeSquare(0, 0, 10), true);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    ChainAdmWidget* panel() { return window.administrationPanel(); }
    QTabWidget* leftTabs()
    {
        return panel()->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    PathDataModel* model() { return panel()->model(); }
    PathGeneratorParamWidget* generator()
    {
        return panel()->findChild<PathGeneratorParamWidget*>();
    }

    // The field named so in refusals.
    QAbstractSpinBox* field(const QString& name)
    {
        for (QAbstractSpinBox* box : window.findChildren<QAbstractSpinBox*>()) {
            auto* typed = dynamic_cast<TypedField*>(box);
            if (typed != nullptr && typed->fieldName() == name)
                return box;
        }
        throw std::runtime_error("no field " + name.toStdString());
    }

    // The field given the focus and the text typed, without Return.
    void type(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Return, Tab or another page of the left-hand panel, after typing.
    void goOn(Next next, QAbstractSpinBox* box, int otherPage)
    {
        if (next == Next::Return) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (next == Next::Tab) {
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_FALSE(box->hasFocus());
        } else if (next == Next::OtherPage) {
            clickTab(leftTabs(), otherPage);
            EXPECT_FALSE(box->hasFocus());
        }
    }

    DxfReaderAppWidget window;
    QModelIndex part;
    bool active = false;
};

class TypedValues : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam()) {
            const QString compiled = QStringLiteral(DXFVANTOR_ICONS_DIR "/dxfvantor_de_DE.qm");
            if (!QFile::exists(compiled))
                GTEST_SKIP() << "the translations were not built (lrelease missing)";
            ASSERT_TRUE(QFile::copy(compiled, folder.path("icons/dxfvantor_de_DE.qm")));
            installTranslations(translator, qtTexts, QStringLiteral("de_DE"));
            ASSERT_FALSE(translator.isEmpty());
        }
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::removeTranslator(&qtTexts);
    }

    // The warning that names the field, if one was shown.
    bool refusedNaming(const QString& name) const
    {
        for (const ScriptedPrompter::Asked& asked : prompter.asked) {
            if (asked.text.contains(name + QStringLiteral(": ")))
                return true;
        }
        return false;
    }

    ProgramFolder folder;
    ScriptedPrompter prompter;
    QTranslator qtTexts;
    QTranslator translator;
};

// The path generator's fields: the tool path is made with the rounded value,
// or Generate refuses and makes nothing.
TEST_P(TypedValues, ThePathGeneratorGeneratesWhatItsFieldsShow)
{
    const struct
    {
        const char* field;
        double minimum;
        // The offset takes the texts as the end depth does; a few show it.
        std::size_t texts;
    } fields[] = {{"end depth", 0.0, std::size(kTexts)}, {"offset", -1000.0, 1}};
    for (const auto& f : fields) {
        for (const Typed& t : kTexts) {
            if (&t - kTexts >= static_cast<std::ptrdiff_t>(f.texts) &&
                std::string(t.text) != "-3" && std::string(t.text) != "abc")
                continue;
            for (Next next : {Next::Return, Next::Tab, Next::ClickGenerate, Next::OtherPage}) {
                SCOPED_TRACE(std::string(f.field) + ", typed \"" + t.text + "\", then " +
                             nameOf(next));
                prompter.asked.clear();
                Window w;
                ASSERT_TRUE(w.active);
                const QModelIndex contour = w.model()->index(0, 0, w.part);
                selectInTree(w.window, contour);
                auto* pages =
                    qobject_cast<QTabWidget*>(w.generator()->parentWidget()->parentWidget());
                ASSERT_NE(pages, nullptr);
                clickTab(pages, pages->indexOf(w.generator()));
                const QString name = translated("PathGeneratorParamWidget", f.field);
                QAbstractSpinBox* box = w.field(name);
                w.type(box, QLatin1String(t.text));

                w.goOn(next, box, 2);
                if (next == Next::OtherPage)
                    clickTab(w.leftTabs(), 0);
                QPushButton* generate =
                    buttonIn(w.generator(), translated("PathGeneratorParamWidget", "Generate"));
                QTest::mouseClick(generate, Qt::LeftButton);

                const QModelIndex toolPath = findIndex(*w.model(), [&](const QModelIndex& i) {
                    return w.model()->primitiveFromIndex(i)->toolId() != 0;
                });
                const bool taken = t.value && *t.value >= f.minimum;
                if (!taken) {
                    EXPECT_TRUE(refusedNaming(name));
                    EXPECT_FALSE(toolPath.isValid());
                    EXPECT_EQ(box->text(), QLatin1String(t.text));
                    EXPECT_TRUE(dynamic_cast<TypedField*>(box)->isMarked());
                    continue;
                }
                EXPECT_TRUE(prompter.asked.empty());
                EXPECT_EQ(box->text(), QString::number(*t.value, 'f', 2));
                ASSERT_TRUE(toolPath.isValid());
                const BoundingBox made = w.model()->primitiveFromIndex(toolPath)->boundingBox();
                if (QLatin1String(f.field) == QLatin1String("end depth")) {
                    EXPECT_NEAR(made.min().z(), -*t.value, 1e-9);
                    EXPECT_NEAR(made.max().x() - made.min().x(), 10.0, 1e-6);
                } else {
                    const double sign = inwardSign(*w.model()->primitiveFromIndex(contour));
                    EXPECT_NEAR(made.max().x() - made.min().x(), 10.0 - 2 * sign * *t.value, 1e-6);
                    EXPECT_NEAR(made.min().z(), 0.0, 1e-9);
                }
            }
        }
    }
}

// A tool value: the G-code tab shows the program of what the field shows,
// and its Save and Save of the project write that; or each refuses.
TEST_P(TypedValues, TheGCodeAndTheProjectHoldWhatTheToolFieldsShow)
{
    const QString name = translated("ToolConfigWidget", "fast move (G00) height");
    for (const Typed& t : kTexts) {
        for (Next next : {Next::Return, Next::Tab, Next::OtherPage, Next::GCodeTab, Next::GCodeSave,
                          Next::ProjectSave}) {
            SCOPED_TRACE(std::string("typed \"") + t.text + "\", then " + nameOf(next));
            prompter.asked.clear();
            prompter.fileNames.clear();
            const QString saved = folder.path(QStringLiteral("saved.txt"));
            QFile::remove(saved);
            Window w;
            ASSERT_TRUE(w.active);
            // The program before: G0 Z1.
            clickTab(w.window.displayTabs(), 1);
            ASSERT_TRUE(gCodeText(w.window).contains(QStringLiteral("G0 Z1 ")))
                << gCodeText(w.window).toStdString();
            clickTab(w.leftTabs(), 2);
            QAbstractSpinBox* box = w.field(name);
            w.type(box, QLatin1String(t.text));
            if (next != Next::GCodeSave && next != Next::ProjectSave)
                clickTab(w.window.displayTabs(), 0);

            w.goOn(next, box, 0);
            switch (next) {
            case Next::GCodeTab:
                // The tab bar takes no focus: the field keeps it, and its
                // text is not taken by leaving it.
                clickTab(w.window.displayTabs(), 1);
                EXPECT_TRUE(box->hasFocus());
                break;
            case Next::GCodeSave:
                prompter.fileNames.push_back(saved);
                QTest::mouseClick(
                    buttonIn(w.window.gCodePanel(), translated("GCodeWidget", "Save")),
                    Qt::LeftButton);
                break;
            case Next::ProjectSave:
                prompter.fileNames.push_back(saved);
                QTest::mouseClick(buttonIn(w.panel(), translated("ChainAdmWidget", "Save")),
                                  Qt::LeftButton);
                break;
            default:
                break;
            }
            clickTab(w.window.displayTabs(), 1);
            const QString program = gCodeText(w.window);
            const bool taken = t.value && *t.value >= 0.0;
            if (!taken) {
                EXPECT_EQ(box->text(), QLatin1String(t.text));
                EXPECT_TRUE(dynamic_cast<TypedField*>(box)->isMarked());
                // The G-code tab shows the refusal, naming the field, in
                // place of a program.
                EXPECT_TRUE(program.contains(name + QStringLiteral(": "))) << program.toStdString();
                EXPECT_FALSE(program.contains(QStringLiteral("G0 Z")));
                EXPECT_EQ(w.model()->toolRepository()->g00Height(), 1.0);
                if (next == Next::GCodeSave || next == Next::ProjectSave) {
                    EXPECT_TRUE(refusedNaming(name));
                    EXPECT_FALSE(QFile::exists(saved));
                }
                continue;
            }
            EXPECT_TRUE(prompter.asked.empty());
            EXPECT_EQ(box->text(), QString::number(*t.value, 'f', 2));
            EXPECT_EQ(w.model()->toolRepository()->g00Height(), *t.value);
            EXPECT_TRUE(program.contains(QStringLiteral("G0 Z") + formatGCodeNumber(*t.value) +
                                         QLatin1Char(' ')))
                << program.toStdString();
            if (next == Next::GCodeSave) {
                QFile file(saved);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
                EXPECT_EQ(QString::fromUtf8(file.readAll()), program + QLatin1Char('\n'));
            }
            if (next == Next::ProjectSave) {
                QFile file(saved);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
                EXPECT_EQ(QString::fromUtf8(file.readAll()), documentText(w.window));
            }
        }
    }
}

// Whether the field's frame is drawn red, at the middle of its left edge.
bool framedRed(QAbstractSpinBox* box)
{
    const QColor edge = box->grab().toImage().pixelColor(0, box->height() / 2);
    return edge.red() > 200 && edge.green() < 60 && edge.blue() < 60;
}

TEST_P(TypedValues, AMarkedFieldIsFramedRedAndEscapeBringsTheProgramBack)
{
    Window w;
    ASSERT_TRUE(w.active);
    clickTab(w.window.displayTabs(), 1);
    clickTab(w.leftTabs(), 2);
    const QString name = translated("ToolConfigWidget", "fast move (G00) height");
    QAbstractSpinBox* box = w.field(name);
    EXPECT_FALSE(framedRed(box));
    w.type(box, QStringLiteral("1..5"));
    QTest::keyClick(box, Qt::Key_Return);

    EXPECT_TRUE(framedRed(box));
    EXPECT_EQ(box->toolTip(), translated("TypedField", "\"%1\" is no number").arg("1..5"));
    EXPECT_TRUE(gCodeText(w.window).contains(name + QStringLiteral(": ") + box->toolTip()));
    EXPECT_FALSE(gCodeText(w.window).contains(QStringLiteral("G0 Z")));

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("1.00"));
    EXPECT_FALSE(framedRed(box));
    EXPECT_TRUE(box->toolTip().isEmpty());
    EXPECT_TRUE(gCodeText(w.window).contains(QStringLiteral("G0 Z1 ")));
    EXPECT_TRUE(prompter.asked.empty());
}

// A value typed without Return into the field that has the focus when the
// window is closed is work that would be lost: it is taken, and the user is
// asked to save it.
TEST_P(TypedValues, AValueTypedWithoutReturnIsTakenAtClose)
{
    Window w;
    ASSERT_TRUE(w.active);
    prompter.fileNames.push_back(folder.path("before.vnt"));
    QTest::mouseClick(buttonIn(w.panel(), translated("ChainAdmWidget", "Save")), Qt::LeftButton);
    ASSERT_FALSE(w.panel()->isModified());
    clickTab(w.leftTabs(), 2);
    QAbstractSpinBox* box = w.field(translated("ToolConfigWidget", "fast move (G00) height"));
    w.type(box, QStringLiteral("15,004"));

    prompter.answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(w.window.close());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].buttons,
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(w.model()->toolRepository()->g00Height(), 15.0);
    EXPECT_EQ(box->text(), QStringLiteral("15.00"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TypedValues, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "German" : "English"; });

} // namespace
