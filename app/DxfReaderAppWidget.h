#pragma once

#include <QWidget>

#include <memory>

class ChainAdmWidget;
class GCodeConfig;
class GCodeWidget;
class GraphicDisplayControl;
class QTabWidget;

// The program's window: the administration panel on the left, the 3-D display
// ("Graphic") and the G-code panel ("G code") on tabs on the right, wired to
// the document. The Delete key deletes the selected part.
class DxfReaderAppWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DxfReaderAppWidget(QWidget* parent = nullptr);
    ~DxfReaderAppWidget() override;

    ChainAdmWidget* administrationPanel() const { return chainAdmWidget; }
    GraphicDisplayControl* displayPanel() const { return graphicDisplayControl; }
    GCodeWidget* gCodePanel() const { return gCodeWidget; }
    QTabWidget* displayTabs() const { return tabs; }

public slots:
    void currentDisplayWidgetChanged(int display);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Unsaved work is not lost without asking.
    void closeEvent(QCloseEvent* event) override;

private:
    GraphicDisplayControl* graphicDisplayControl;
    ChainAdmWidget* chainAdmWidget;
    GCodeWidget* gCodeWidget;
    // Read once from the template file; the G-code panel reads it until the
    // window goes.
    std::unique_ptr<GCodeConfig> gCodeConfig;
    QTabWidget* tabs;
};
