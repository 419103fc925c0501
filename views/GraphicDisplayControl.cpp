/*
 * Builds the graphic tab's widgets and passes selection, data changes and marker clicks on to the
 * OGLWidget, holding them back while the ignore flag is set. Every selection is stored, even while
 * ignored, so that it can be replayed later. A marker click that arrives while ignored is kept as
 * pending, and a later one replaces it. A data change that arrives while ignored is dropped.
 * Clearing the flag replays the marker first, then the stored selection together with a data
 * refresh.
 */
#include "views/GraphicDisplayControl.h"

#include "pathmodel/SamePrimitive.h"
#include "views/OGLWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

GraphicDisplayControl::GraphicDisplayControl(QWidget* parent)
    : QWidget(parent), view_(new OGLWidget()), showAllButton_(new QPushButton(tr("Show All"))),
      showSelectedButton_(new QPushButton(tr("Show selected"))), xButton_(new QPushButton(tr("X"))),
      yButton_(new QPushButton(tr("Y"))), zButton_(new QPushButton(tr("Z"))),
      gridLabel_(new QLabel(tr("Grid size: unknown")))
{
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(xButton_);
    buttons->addWidget(yButton_);
    buttons->addWidget(zButton_);
    buttons->addSpacing(15);
    buttons->addWidget(showAllButton_);
    buttons->addWidget(showSelectedButton_);
    buttons->addStretch();

    auto* gridRow = new QHBoxLayout();
    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("lightGray")));
    gridLabel_->setPalette(labelPalette);
    gridLabel_->setBackgroundRole(QPalette::Window);
    gridLabel_->setAutoFillBackground(true);
    gridRow->addWidget(gridLabel_);
    gridRow->addStretch();

    auto* layout = new QVBoxLayout();
    layout->addLayout(buttons);
    layout->addLayout(gridRow);
    // The stretch factor of 1 lets the view take all the height the button row and the grid line
    // leave.
    layout->addWidget(view_, 1);
    setLayout(layout);

    // Clicks in the view leave this widget as its own pointSelected signal, through
    // pointSelectedSlot.
    connect(view_, &OGLWidget::pointSelected, this, &GraphicDisplayControl::pointSelectedSlot);
    connect(showAllButton_, &QPushButton::clicked, view_, &OGLWidget::showAll);
    connect(showSelectedButton_, &QPushButton::clicked, view_, &OGLWidget::showSelected);
    connect(xButton_, &QPushButton::clicked, view_, &OGLWidget::showFront);
    connect(yButton_, &QPushButton::clicked, view_, &OGLWidget::showLeft);
    connect(zButton_, &QPushButton::clicked, view_, &OGLWidget::showTop);
    // The view reports each new grid step, and gridSizeChanged writes it into the label.
    connect(view_, &OGLWidget::gridSizeChanged, this, &GraphicDisplayControl::gridSizeChanged);
}

void GraphicDisplayControl::setModel(PathDataModel* model)
{
    model_ = model;
    view_->setModel(model);
}

void GraphicDisplayControl::selectionChanged(QModelIndex selectedblock,
                                             IndexWithTransformations selectedobject)
{
    block_ = selectedblock;
    object_ = selectedobject;
    if (!ignoreFlag_) {
        view_->selectionChanged(block_, object_);
    }
}

void GraphicDisplayControl::pathDataChanged()
{
    if (!ignoreFlag_) {
        view_->pathDataChanged();
    }
}

// Unlike selections and data changes, an invalidated index reaches the view even while updates are
// ignored. The stored indices are checked as well, so that a later replay does not hand the view a
// deleted block.
void GraphicDisplayControl::invalidateSelection(QModelIndex invalidindex)
{
    forgetIfDeleted(block_, invalidindex);
    forgetIfDeleted(object_.index, invalidindex);
    view_->invalidateSelection(invalidindex);
}

void GraphicDisplayControl::externalClick(Vertex3D coords)
{
    if (ignoreFlag_) {
        pendingMarker_ = coords;
    } else {
        view_->externalClick(coords);
    }
}

void GraphicDisplayControl::pointSelectedSlot(Vertex3D coords)
{
    emit pointSelected(coords);
}

void GraphicDisplayControl::showAll()
{
    view_->showAll();
}

void GraphicDisplayControl::showSelected()
{
    view_->showSelected();
}

void GraphicDisplayControl::setIgnoreFlag(bool flag)
{
    // Setting the flag to the value it already has replays nothing, so the stored updates are
    // never sent twice.
    if (flag == ignoreFlag_) {
        return;
    }
    ignoreFlag_ = flag;
    if (flag) {
        return;
    }
    if (pendingMarker_) {
        view_->externalClick(*pendingMarker_);
        pendingMarker_.reset();
    }
    // The data refresh depends on the stored block as well: with no valid block, neither the
    // selection nor the refresh is sent.
    if (block_.isValid()) {
        view_->selectionChanged(block_, object_);
        view_->pathDataChanged();
    }
}

void GraphicDisplayControl::gridSizeChanged(double step)
{
    gridLabel_->setText(tr("Grid size: %1").arg(step));
}
