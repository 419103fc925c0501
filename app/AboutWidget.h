#pragma once

#include <QDialog>

// The modal dialog behind the administration panel's "About" button: the
// program's name, version and licence notice, and one button that closes it.
class AboutWidget : public QDialog
{
public:
    explicit AboutWidget(QWidget* parent = nullptr);

    // The rich text the dialog shows; not translated.
    static QString aboutText();
};
