#pragma once

#include <QWidget>

// The panel that goes with path aggregation: an empty widget.
class PathAgregatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PathAgregatorWidget(QWidget* parent = nullptr);
};
