/*
 * Builds the empty aggregation panel and hands the parent on to QWidget.
 */
#include "pathmodel/PathAgregatorWidget.h"

PathAgregatorWidget::PathAgregatorWidget(QWidget* parent) : QWidget(parent) {}
