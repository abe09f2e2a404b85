#include "media/library_check.h"

#include <gtest/gtest.h>

TEST(LibraryCheck, AcceptsTheLinkedLibrariesAndNamesWhatIsMissing)
{
    QString problem = "unchanged";
    EXPECT_TRUE(CheckMediaLibraries(TessalineEncoders(), &problem)) << problem.toStdString();
    EXPECT_TRUE(CheckMediaLibraries(QuorvaneEncoders(), &problem)) << problem.toStdString();
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_FALSE(CheckMediaLibraries({"mpeg4", "no_such_encoder"}, &problem));
    EXPECT_EQ(problem, "encoder no_such_encoder missing");
}
