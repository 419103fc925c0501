/*
 * Checks the fixed text that errorText builds from a message, a file and a line number. It checks
 * that raiseError throws an ErrorException carrying that text, and that the text survives a copy.
 * It also checks that ErrorException and InfoException are separate types, so a handler for one
 * lets the other pass.
 */
#include "pathmodel/ErrorException.h"
#include "pathmodel/InfoException.h"

#include <gtest/gtest.h>

TEST(ErrorText, HasTheFixedForm)
{
    EXPECT_EQ(errorText("wrong argument", ".\\PathPrimitive", 500),
              "Error: wrong argument in file .\\PathPrimitive line number 500");
    // Empty parts are put in as they are, so an empty message leaves two spaces after the colon.
    EXPECT_EQ(errorText("", "", 0), "Error:  in file  line number 0");
    EXPECT_EQ(errorText("m", "f", -7), "Error: m in file f line number -7");
}

TEST(ErrorException, RaiseErrorCarriesTheTextAndSurvivesACopy)
{
    try {
        raiseError("Tool repository not defined", ".\\MyPainter", 51);
        FAIL() << "no exception";
    } catch (ErrorException e) {
        const ErrorException copy = e;
        EXPECT_EQ(copy.message(),
                  "Error: Tool repository not defined in file .\\MyPainter line number 51");
        EXPECT_EQ(copy.message(), e.message());
    }
}

TEST(ErrorException, NeitherTypeCatchesTheOther)
{
    auto raiseInfoCaughtAsError = [] {
        try {
            raiseInfo("unsupported", "x", 1);
        } catch (ErrorException) {
            return true;
        }
        return false;
    };
    // The lambda's catch clause does not match, so the InfoException leaves the lambda and reaches
    // EXPECT_THROW.
    EXPECT_THROW(raiseInfoCaughtAsError(), InfoException);

    auto raiseErrorCaughtAsInfo = [] {
        try {
            raiseError("failed", "x", 1);
        } catch (InfoException) {
            return true;
        }
        return false;
    };
    EXPECT_THROW(raiseErrorCaughtAsInfo(), ErrorException);
}
