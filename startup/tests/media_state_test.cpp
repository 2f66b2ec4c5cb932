// The request texts sent to the player movie.
#include <gtest/gtest.h>

#include "startup/media_state.h"

namespace {

TEST(PlayerMovieRequest, TextsOfTheCallbacks) {
    struct Case {
        const wchar_t* function;
        const wchar_t* expected;
    } cases[] = {
        {L"pauseVideo", L"<invoke name=\"pauseVideo\" returntype=\"xml\"><arguments></arguments></invoke>"},
        {L"PauseTrue", L"<invoke name=\"PauseTrue\" returntype=\"xml\"><arguments></arguments></invoke>"},
        {L"PauseFalse", L"<invoke name=\"PauseFalse\" returntype=\"xml\"><arguments></arguments></invoke>"},
        {L"stopVideo", L"<invoke name=\"stopVideo\" returntype=\"xml\"><arguments></arguments></invoke>"},
    };
    for (const auto& c : cases) EXPECT_EQ(startup::PlayerMovieRequest(c.function), c.expected) << c.function;
    EXPECT_EQ(startup::PlayerMovieRequest(L"seekVideo", 75),
              L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>75</number></arguments></invoke>");
    EXPECT_EQ(startup::PlayerMovieRequest(L"seekVideo", 0),
              L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>0</number></arguments></invoke>");
}

}  // namespace
