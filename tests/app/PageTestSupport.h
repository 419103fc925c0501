#pragma once

#include "pathmodel/ModelTestSupport.h"

#include "pathmodel/PathDataModel.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// A small drawn document, as an import leaves it: "PART" holds the wrapped
// 10 by 10 square "SQUARE" (its chain renamed "SOURCE") and "INSERT1", an
// instance of "BLOCK" at (50, 0); "BLOCK" holds the wrapped circle "CIRCLE"
// of radius 5 about the origin.
class DrawnDocument : public ::testing::Test
{
protected:
    DrawnDocument()
    {
        auto part = makeCollection(QStringLiteral("PART"));
        add(*part, makeSquare(0, 0, 10, QStringLiteral("SQUARE")));
        add(*part,
            named(makeInsert(QStringLiteral("BLOCK"), {50, 0, 0}, 0.0), QStringLiteral("INSERT1")));
        model.addPath(std::move(part), true);
        auto block = makeCollection(QStringLiteral("BLOCK"));
        add(*block, named(makeCircle({0, 0, 0}, 5), QStringLiteral("CIRCLE")));
        model.addPath(std::move(block), true);
    }

    QModelIndex part() const { return model.index(0, 0); }
    QModelIndex square() const { return model.index(0, 0, part()); }
    QModelIndex source() const { return model.index(0, 0, square()); }
    QModelIndex chainLine() const { return model.index(0, 0, source()); }
    QModelIndex insert() const { return model.index(1, 0, part()); }
    QModelIndex block() const { return model.index(1, 0); }
    QModelIndex circle() const { return model.index(0, 0, block()); }

    QString nameAt(const QModelIndex& index) const { return model.nameOf(index); }
    BoundingBox boxOf(const QModelIndex& index) const
    {
        return model.primitiveFromIndex(index)->boundingBox();
    }

    PathDataModel model;
};

// The page's push button with this text.
inline QPushButton* button(const QWidget& page, const QString& text)
{
    for (QPushButton* b : page.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Fails the running test on every warning Qt writes while it lives, but for
// the offscreen platform's note that it cannot size windows to their hints.
class FailOnQtWarnings
{
public:
    FailOnQtWarnings() : previous_(qInstallMessageHandler(&FailOnQtWarnings::handle)) {}
    ~FailOnQtWarnings() { qInstallMessageHandler(previous_); }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && !text.contains("propagateSizeHints"))
            ADD_FAILURE() << "Qt warned: " << text.toStdString();
    }
    QtMessageHandler previous_;
};
