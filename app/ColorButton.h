#pragma once

#include <QColor>
#include <QPushButton>

// A push button without text that shows a colour as a swatch.
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};
