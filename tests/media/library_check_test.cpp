/*
 * Checks that both programs' encoder lists pass against the linked libraries, and that an unknown
 * encoder is reported by name while the available mpeg4 goes unmentioned.
 */
#include "media/library_check.h"

#include <gtest/gtest.h>

TEST(LibraryCheck, AcceptsTheLinkedLibrariesAndNamesWhatIsMissing)
{
    MediaError problem = CheckMediaLibraries(TessalineEncoders());
    EXPECT_TRUE(problem.Ok()) << problem.message.toStdString();
    problem = CheckMediaLibraries(QuorvaneEncoders());
    EXPECT_TRUE(problem.Ok()) << problem.message.toStdString();
    problem = CheckMediaLibraries({"mpeg4", "no_such_encoder"});
    EXPECT_TRUE(problem.IsError());
    EXPECT_EQ(problem.message, "encoder no_such_encoder missing");
}
