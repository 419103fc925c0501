/*
 * Tests that Vertex3DSpinBox reports a point through valueChanged as the two-decimal value its
 * fields show, stays silent when a new point rounds to the shown one, and clamps coordinates to
 * plus or minus 100000. It also checks that typing in one field emits once on Return and keeps the
 * other coordinates. The helpers read the emitted point from a QSignalSpy and find the three child
 * spin boxes.
 */
#include "app/Vertex3DSpinBox.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The spy records one argument list per emission; the point is the first argument of emission i.
Vertex3D emitted(const QSignalSpy& spy, int i)
{
    return spy.at(i).at(0).value<Vertex3D>();
}

QList<QDoubleSpinBox*> fields(Vertex3DSpinBox& editor)
{
    // The tests take entries 0, 1 and 2 as x, y and z.
    return editor.findChildren<QDoubleSpinBox*>();
}

} // namespace

TEST(Vertex3DSpinBoxTest, SetValueEmitsOnceWithThePointTheFieldsShow)
{
    Vertex3DSpinBox editor;
    QSignalSpy spy(&editor, &Vertex3DSpinBox::valueChanged);

    editor.setValue(Vertex3D(1.234567, -7.891, 2));
    ASSERT_EQ(spy.count(), 1);
    const Vertex3D rounded = emitted(spy, 0);
    EXPECT_DOUBLE_EQ(rounded.x(), 1.23);
    EXPECT_DOUBLE_EQ(rounded.y(), -7.89);
    EXPECT_DOUBLE_EQ(rounded.z(), 2.0);
    EXPECT_DOUBLE_EQ(editor.value().x(), 1.23);
    EXPECT_DOUBLE_EQ(fields(editor).at(0)->value(), 1.23);

    // From 1.23, the field shows 1.23 again and reports nothing; the point
    // still holds what is shown.
    editor.setValue(Vertex3D(1.234, -7.89, 2));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_DOUBLE_EQ(emitted(spy, 1).x(), 1.23);
    EXPECT_DOUBLE_EQ(editor.value().x(), 1.23);
}

TEST(Vertex3DSpinBoxTest, NothingWithinTheTolerance)
{
    Vertex3DSpinBox editor;
    editor.setValue(Vertex3D(5, 6, 7));
    // The spy is made after the first setValue, so it does not count that emission.
    QSignalSpy spy(&editor, &Vertex3DSpinBox::valueChanged);
    // Each offset of 0.00004 rounds back to the shown 5.00, 6.00 and 7.00, so nothing is emitted;
    // 7.01 differs at the second decimal and emits once.
    editor.setValue(Vertex3D(5.00004, 5.99996, 7.00004));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(editor.value().x(), 5.0);
    editor.setValue(Vertex3D(5, 6, 7.01));
    EXPECT_EQ(spy.count(), 1);
}

TEST(Vertex3DSpinBoxTest, PointsFarFromTheOriginAreKeptUpToTheLimit)
{
    Vertex3DSpinBox editor;
    QSignalSpy spy(&editor, &Vertex3DSpinBox::valueChanged);
    editor.setValue(Vertex3D(1234, -5000.5, 99999.99));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(emitted(spy, 0), Vertex3D(1234, -5000.5, 99999.99));

    // 250000 is clamped to 100000 and -250000 to -100000, while 99999.99 above lies within the
    // limit.
    editor.setValue(Vertex3D(250000, -250000, 0));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(emitted(spy, 1), Vertex3D(100000, -100000, 0));
}

// A typed number is one change, taken with Return, not one per keystroke.
TEST(Vertex3DSpinBoxTest, TypingInOneFieldEmitsPerChangeAndKeepsTheOthers)
{
    Vertex3DSpinBox editor;
    editor.setValue(Vertex3D(1, 2, 3));
    QSignalSpy spy(&editor, &Vertex3DSpinBox::valueChanged);

    QDoubleSpinBox* y = fields(editor).at(1);
    y->selectAll();
    // The comma is taken as the decimal separator, giving 42.5; no signal comes until Return.
    QTest::keyClicks(y, "42,5");
    EXPECT_EQ(spy.count(), 0);
    QTest::keyClick(y, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(emitted(spy, 0), Vertex3D(1, 42.5, 3));
    EXPECT_EQ(editor.value(), Vertex3D(1, 42.5, 3));

    QDoubleSpinBox* z = fields(editor).at(2);
    z->selectAll();
    QTest::keyClicks(z, "-7");
    QTest::keyClick(z, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(emitted(spy, 1), Vertex3D(1, 42.5, -7));
}
