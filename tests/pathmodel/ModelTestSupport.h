#pragma once

#include "PrimitiveTestSupport.h"

#include "pathmodel/PathDataModel.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

// A closed square chain of four lines, counter-clockwise, from (x, y).
inline std::unique_ptr<PathPrimitive> makeSquare(double x, double y, double side,
                                                 const QString& name = QStringLiteral("SQUARE"))
{
    auto chain = makeChain();
    chain->setName(name);
    const Vertex3D a(x, y, 0.0);
    const Vertex3D b(x + side, y, 0.0);
    const Vertex3D c(x + side, y + side, 0.0);
    const Vertex3D d(x, y + side, 0.0);
    add(*chain, makeLine(a, b));
    add(*chain, makeLine(b, c));
    add(*chain, makeLine(c, d));
    add(*chain, makeLine(d, a));
    return chain;
}

inline std::unique_ptr<PathPrimitive> named(std::unique_ptr<PathPrimitive> p, const QString& name)
{
    p->setName(name);
    return p;
}

// Writes down, in order, every notification of the model that the panels and
// views listen to; invalidateSelection with the name of the primitive, which
// still exists when it is announced.
class SignalRecorder
{
public:
    explicit SignalRecorder(PathDataModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, &context,
                         [this] { events << QStringLiteral("aboutToReset"); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context,
                         [this] { events << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             events << QStringLiteral("dataChanged %1 %2")
                                           .arg(from.row())
                                           .arg(from == to ? QStringLiteral("one")
                                                           : QStringLiteral("range"));
                         });
        QObject::connect(&model, &PathDataModel::invalidateSelection, &context,
                         [this, &model](const QModelIndex& index) {
                             events << QStringLiteral("invalidate %1")
                                           .arg(model.primitiveFromIndex(index)->name());
                         });
        QObject::connect(&model, &PathDataModel::pathDataChanged, &context,
                         [this] { events << QStringLiteral("pathDataChanged"); });
        QObject::connect(&model, &PathDataModel::toolPathListChanged, &context,
                         [this] { events << QStringLiteral("toolPathListChanged"); });
    }

    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }

    QStringList events;

private:
    QObject context;
};

// A project text without the id line of its root: only the receiving
// document's root keeps its own id when a file is loaded.
inline QString withoutRootId(QString text)
{
    const int at = text.indexOf(QStringLiteral("\nID "));
    return at < 0 ? text : text.remove(at, text.indexOf(QLatin1Char('\n'), at + 1) - at);
}

inline QStringList sequence(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items) {
        out << QString::fromUtf8(item);
    }
    return out;
}
