/*
 * Builds the About dialog: a read-only rich-text view filled from aboutText, above an Ok button
 * whose click accepts the dialog and so ends it.
 */
#include "app/AboutWidget.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

QString AboutWidget::aboutText()
{
    return QStringLiteral("<html><body>"
                          "<h1 style=\"text-align:center;\">DXFVantor V2.0.0 </h1>"
                          "<p>Copyright (C) 2026 The DXFVantor developers</p>"
                          "<p>This program is free software under the terms of the "
                          "GNU General Public License, version 3 or later: "
                          "<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">"
                          "https://www.gnu.org/licenses/gpl-3.0.html</a></p>"
                          "</body></html>");
}

AboutWidget::AboutWidget(QWidget* parent) : QDialog(parent)
{
    // The widgets are made without a parent; setLayout gives them to the dialog, which then owns
    // and deletes them.
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setHtml(aboutText());
    // The dialog declares no translation context of its own: its one text is
    // translated as the dialog base class's.
    auto* ok = new QPushButton(QDialog::tr("Ok"));
    auto* layout = new QVBoxLayout;
    layout->addWidget(text, 0);
    layout->addWidget(ok, 0);
    setLayout(layout);
    // accept ends exec with the Accepted result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
