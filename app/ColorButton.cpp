/*
 * Paints the stored colour as a filled rectangle over the normal button face, five pixels in from
 * each edge; setting an unchanged colour skips the repaint.
 */
#include "app/ColorButton.h"

#include <QPainter>

ColorButton::ColorButton(const QColor& color, QWidget* parent) : QPushButton(parent), color_(color)
{
}

void ColorButton::setColor(const QColor& color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setBrush(QBrush(color_, Qt::SolidPattern));
    painter.drawRect(5, 5, width() - 10, height() - 10);
}
