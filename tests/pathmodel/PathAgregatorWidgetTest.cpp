/*
 * Checks that PathAgregatorWidget is a bare QWidget subclass: it adds no meta-object methods,
 * creates no child objects or layout, and accepts a parent. The offscreen platform lets
 * QApplication start without a display.
 */
#include "pathmodel/PathAgregatorWidget.h"

#include <QApplication>
#include <QLayout>

#include <gtest/gtest.h>

namespace {

TEST(PathAgregatorWidget, IsAnEmptyWidget)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "test_path_agregator_widget";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    PathAgregatorWidget widget;
    EXPECT_STREQ(widget.metaObject()->className(), "PathAgregatorWidget");
    // Equal method counts mean the class declares no signals, slots or invokable methods of its
    // own.
    EXPECT_EQ(widget.metaObject()->methodCount(), QWidget::staticMetaObject.methodCount());
    EXPECT_TRUE(widget.children().isEmpty());
    EXPECT_EQ(widget.layout(), nullptr);

    QWidget parent;
    auto* child = new PathAgregatorWidget(&parent);
    EXPECT_EQ(child->parentWidget(), &parent);
}

} // namespace
