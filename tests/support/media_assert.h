#pragma once
// Assertions on the engine's error record: Succeeded(e) passes when e is
// empty and otherwise shows its message; Failed(e) passes when e holds an
// error.
#include "media/media_error.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult Succeeded(const MediaError& error)
{
    if (error.Ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error.Text().toStdString();
}

template <class T>
::testing::AssertionResult Succeeded(const MediaResult<T>& result)
{
    return Succeeded(result.error);
}

inline ::testing::AssertionResult Failed(const MediaError& error)
{
    if (error.IsError())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no error";
}
