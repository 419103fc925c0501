// The wait cursor of the long commands stays up until the window takes input
// again: over the work a command leaves for the event loop (the repaint that
// records the changed document in the view, the G-code view's repaint), and
// it is down for every dialog.

#include "WindowTestSupport.h"

#include "app/WaitCursor.h"
#include "pathmodel/ModelTestSupport.h"
#include "views/OGLWidget.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The shape of the cursor over the window now; the arrow when no command set one.
Qt::CursorShape cursorNow()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

// The cursor each paint of a widget met.
class PaintCursors : public QObject
{
public:
    explicit PaintCursors(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<Qt::CursorShape> met;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            met.push_back(cursorNow());
        }
        return false;
    }
};

TEST(WaitCursor, StaysUpUntilTheEventLoopHasDoneWhatTheCommandLeft)
{
    QObject receiver;
    std::vector<Qt::CursorShape> queued;
    {
        WaitCursor command;
        QMetaObject::invokeMethod(
            &receiver, [&] { queued.push_back(cursorNow()); }, Qt::QueuedConnection);
    }
    EXPECT_EQ(cursorNow(), Qt::WaitCursor);
    {
        // A command started meanwhile keeps the one cursor up.
        WaitCursor next;
        EXPECT_EQ(cursorNow(), Qt::WaitCursor);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(queued, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, ADialogComesAfterTheLeftWorkWithTheNormalCursor)
{
    ScriptedPrompter prompter;
    QObject receiver;
    std::vector<Qt::CursorShape> queued;
    {
        WaitCursor command;
        QMetaObject::invokeMethod(
            &receiver, [&] { queued.push_back(cursorNow()); }, Qt::QueuedConnection);
    }
    Prompter::instance().warning(nullptr, QStringLiteral("Error"), QStringLiteral("Broken"));
    EXPECT_EQ(queued, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(prompter.asked[0].waitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

class WindowCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ChainAdmWidget* panel() const { return window.administrationPanel(); }

    // A part holding a closed square, the square chosen in the tree, ready
    // for the path generator.
    void squareChosen()
    {
        const QModelIndex part = panel()->addImported(makeSquare(0, 0, 10), true);
        selectInTree(window, panel()->model()->index(0, 0, part));
        panel()->findChild<QDoubleSpinBox*>(QStringLiteral("offset"))->setValue(1.0);
        panel()->findChild<QDoubleSpinBox*>(QStringLiteral("endDepth"))->setValue(2.0);
    }

    void press(const char* text) { buttonIn(panel(), QLatin1String(text))->click(); }

    ProgramFolder folder;
    ScriptedPrompter prompter;
    DxfReaderAppWidget window;
};

// Each command runs through its button; the repaint it leaves for the event
// loop, which records the whole document anew in the view, runs under the
// wait cursor, and the cursor is down once the event loop has done it.
TEST_F(WindowCommands, TheViewsRepaintAfterACommandRunsUnderTheWaitCursor)
{
    struct Case
    {
        const char* command;
        std::function<void()> before;
        std::function<void()> run;
        PaintCursors* repainted; // none where the command changes nothing shown
    };
    const QString drawing = folder.path(QStringLiteral("square.dxf"));
    {
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n"
                   "10\n10\n20\n10\n10\n0\n20\n10\n0\nENDSEC\n0\nEOF\n");
    }
    const QString project = folder.path(QStringLiteral("square.vnt"));
    PaintCursors view(window.findChild<OGLWidget*>());
    PaintCursors program(window.gCodePanel()->findChild<GCodeView*>()->viewport());
    const Case cases[] = {
        {"Import DXF", [] {}, [&] { importDrawing(window, prompter, drawing); }, &view},
        {"Save", [&] { squareChosen(); },
         [&] {
             prompter.fileNames.push_back(project);
             press("Save");
         },
         nullptr},
        {"Load file", [&] {},
         [&] {
             prompter.fileNames.push_back(project);
             press("Load file");
         },
         &view},
        {"Generate", [&] { squareChosen(); }, [&] { press("Generate"); }, &view},
        {"Accept",
         [&] {
             squareChosen();
             press("Generate");
         },
         [&] { press("Accept"); }, &view},
        {"Cancel",
         [&] {
             squareChosen();
             press("Generate");
         },
         [&] { press("Cancel"); }, &view},
        {"Code type",
         [&] {
             squareChosen();
             press("Generate");
             press("Accept");
             selectInTree(window, panel()->model()->index(0, 0));
             window.displayTabs()->setCurrentIndex(1);
         },
         [&] { window.gCodePanel()->findChild<QComboBox*>()->setCurrentIndex(2); }, &program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        window.displayTabs()->setCurrentIndex(0);
        c.before();
        QCoreApplication::processEvents();
        ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
        view.met.clear();
        program.met.clear();

        c.run();
        QCoreApplication::processEvents();
        if (c.repainted != nullptr) {
            EXPECT_FALSE(c.repainted->met.empty()) << "no repaint followed";
            for (Qt::CursorShape shape : c.repainted->met) {
                EXPECT_EQ(shape, Qt::WaitCursor);
            }
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(prompter.asked.empty()) << prompter.asked[0].text.toStdString();
    }
}

} // namespace
