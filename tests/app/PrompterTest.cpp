/*
 * Checks that while a ScriptedPrompter lives, Prompter::instance() returns it, answers with its
 * queued replies and records each box, and that instance() returns a QtPrompter again once it is
 * gone.
 */
#include "app/QtPrompter.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

TEST(PrompterTest, ScriptedAnswersReplaceTheDialogsWhileInstalled)
{
    {
        ScriptedPrompter prompter;
        EXPECT_EQ(&Prompter::instance(), &prompter);
        prompter.answers.push_back(QMessageBox::Cancel);
        EXPECT_EQ(Prompter::instance().ask(nullptr, QMessageBox::Warning, "Title", "Text?",
                                           QMessageBox::Ok | QMessageBox::Cancel,
                                           QMessageBox::NoButton),
                  QMessageBox::Cancel);
        Prompter::instance().warning(nullptr, "Error", "Broken");
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "Error");
        // A file dialog request throws std::logic_error rather than opening a dialog.
        EXPECT_THROW(Prompter::instance().openFileName(nullptr, "Open", ".", "*"),
                     std::logic_error);
    }
    // Once the scripted prompter is destroyed, the instance is a QtPrompter again.
    EXPECT_NE(dynamic_cast<QtPrompter*>(&Prompter::instance()), nullptr);
}
