/*
 * Keeps one point in value_ and mirrors it in three NumberSpinBox fields. A typed coordinate comes
 * in through segmentChanged, which writes it into value_ and announces the whole point. setValue
 * goes the other way through updateSpinBoxes, where updating_ silences the fields' echoes so that
 * setValue announces the point once.
 */
#include "app/Vertex3DSpinBox.h"

#include "app/NumberSpinBox.h"

#include <QHBoxLayout>

namespace {

NumberSpinBox* newField()
{
    auto* field = new NumberSpinBox;
    field->setMaximum(Vertex3DSpinBox::kLimit);
    field->setMinimum(-Vertex3DSpinBox::kLimit);
    return field;
}

} // namespace

Vertex3DSpinBox::Vertex3DSpinBox(QWidget* parent)
    : QWidget(parent), x_(newField()), y_(newField()), z_(newField())
{
    auto* layout = new QHBoxLayout;
    layout->addWidget(x_);
    layout->addWidget(y_);
    layout->addWidget(z_);
    setLayout(layout);

    connect(x_, &QDoubleSpinBox::valueChanged, this, &Vertex3DSpinBox::segmentXChanged);
    connect(y_, &QDoubleSpinBox::valueChanged, this, &Vertex3DSpinBox::segmentYChanged);
    connect(z_, &QDoubleSpinBox::valueChanged, this, &Vertex3DSpinBox::segmentZChanged);

    updateSpinBoxes();
}

void Vertex3DSpinBox::setRole(const QString& name, unsigned use)
{
    // A name "Offset" gives the fields "Offset (x)", "Offset (y)" and "Offset (z)"; all three feed
    // the same use.
    x_->setRole(QStringLiteral("%1 (x)").arg(name), use);
    y_->setRole(QStringLiteral("%1 (y)").arg(name), use);
    z_->setRole(QStringLiteral("%1 (z)").arg(name), use);
}

void Vertex3DSpinBox::setValue(Vertex3D value)
{
    if (value == value_)
        return;
    value_ = value;
    updateSpinBoxes();
    emit valueChanged(value_);
}

void Vertex3DSpinBox::updateSpinBoxes()
{
    updating_ = true;
    // Each setValue here may come back through segmentChanged, which then writes the coordinate
    // without announcing it.
    x_->setValue(value_.x());
    y_->setValue(value_.y());
    z_->setValue(value_.z());
    updating_ = false;
    // A field that rounds a coordinate to the value it already showed reports
    // nothing; the point then takes what the fields show all the same.
    value_ = Vertex3D(x_->value(), y_->value(), z_->value());
}

void Vertex3DSpinBox::segmentXChanged()
{
    segmentChanged(x_, value_.rx());
}

void Vertex3DSpinBox::segmentYChanged()
{
    segmentChanged(y_, value_.ry());
}

void Vertex3DSpinBox::segmentZChanged()
{
    segmentChanged(z_, value_.rz());
}

void Vertex3DSpinBox::segmentChanged(NumberSpinBox* field, double& coordinate)
{
    // A field reporting the coordinate already held changes nothing and announces nothing.
    if (field->value() == coordinate)
        return;
    coordinate = field->value();
    if (!updating_)
        emit valueChanged(value_);
}
