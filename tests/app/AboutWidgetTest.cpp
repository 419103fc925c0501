#include "app/AboutWidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(AboutWidget, ShowsNameVersionCopyrightAndLicenceWithItsLink)
{
    AboutWidget dialog;
    const auto* text = dialog.findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(dialog.windowTitle().isEmpty());

    const QStringList paragraphs = text->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0], QStringLiteral("DXFVantor V2.0.0 "));
    EXPECT_EQ(paragraphs[1], QStringLiteral("Copyright (C) 2026 The DXFVantor developers"));
    EXPECT_TRUE(
        paragraphs[2].contains(QStringLiteral("GNU General Public License, version 3 or later")));

    const QTextBlock heading = text->document()->firstBlock();
    EXPECT_EQ(heading.blockFormat().headingLevel(), 1);
    EXPECT_EQ(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    EXPECT_TRUE(AboutWidget::aboutText().contains(
        QStringLiteral("<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">")));
    // The third block is the licence paragraph; its fragments are scanned because the link covers
    // only part of it.
    const QTextBlock licence = heading.next().next();
    bool linked = false;
    for (auto it = licence.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        linked = linked || (format.isAnchor() &&
                            format.anchorHref() == "https://www.gnu.org/licenses/gpl-3.0.html");
    }
    EXPECT_TRUE(linked);
}

TEST(AboutWidget, OkAndEscapeEndTheDialog)
{
    // Each way gets a fresh dialog, since the first run closes its own.
    for (const bool escape : {false, true}) {
        AboutWidget dialog;
        dialog.show();
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            auto* ok = dialog.findChild<QPushButton*>();
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        // finished must fire exactly once, so closing does not report twice.
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace
