/*
 * Feeds chunks to the channel, which joins them into a request, carries it out and offers the
 * reply to a write callback. The fixture opens the simulated reader first. Receive returns copies
 * of what the callback was offered, while Written keeps views of the channel's own memory. That
 * memory lasts until Release, and the address sanitizer is asked whether it is gone, so these
 * tests need a build with it.
 */
#include "library/Channel.h"

#include <thread>

#include "tests/native/SimulatedMachine.h"

// From the address sanitizer. GCC has no header for the second, and clang-tidy comes with none for either.
extern "C" int __asan_address_is_poisoned(const volatile void*);  // NOLINT(bugprone-reserved-identifier)
extern "C" size_t __sanitizer_get_current_allocated_bytes();      // NOLINT(bugprone-reserved-identifier)

namespace {

using namespace std::string_view_literals;
using testing::IsEmpty;

class Channel : public TLibraryTest {
protected:
    Channel() { OpenReader(); }

    /// The replies that one chunk has the client write.
    TLines Receive(std::string_view Chunk, bool First = true, bool Last = true) {
        TLines replies;
        Subject.Receive(Chunk, First, Last, [&](std::span<char> Reply) {
            replies.emplace_back(Reply.begin(), Reply.end());
            // After a release only the address in this view may be used, as IsFreed does; reading
            // the text would touch freed memory.
            Written.emplace_back(Reply.data(), Reply.size());
            if (ReleasesInsideWrite) Subject.Release(Reply.data());
            // With Failures at 2 this gives false, false, true, which makes three attempts.
            return Failures-- <= 0;
        });
        return replies;
    }

    static bool IsFreed(std::string_view Reply) { return __asan_address_is_poisoned(Reply.data()); }

    TChannel Subject;
    std::vector<std::string_view> Written;
    bool ReleasesInsideWrite = false;
    int Failures = 0;
};

TEST_F(Channel, ChunksAreJoinedFromTheLatestFirstOne) {
    EXPECT_THAT(Receive("UNFORMAT:", true, false), IsEmpty());
    // A new first chunk drops UNFORMAT:, and the NUL ends this chunk's text, so what is joined in
    // the end is SETVARIABLE:12,ab.
    EXPECT_THAT(Receive("SETVAR\0junk"sv, true, false), IsEmpty());
    EXPECT_THAT(Receive("IABLE:12,", false, false), IsEmpty());
    EXPECT_THAT(Trace, IsEmpty());
    EXPECT_EQ(Receive("ab\0"sv, false, true), TLines{"OKab"});
    // The request is kept after its reply, so a further chunk extends it and has it carried out
    // again.
    EXPECT_EQ(Receive("c", false, true), TLines{"OKabc"});
    EXPECT_EQ(Receive("nonsense"), TLines{"ERR_-2"});
}

TEST_F(Channel, AnOverlongRequestIsNeitherKeptNorCarriedOut) {
    auto longest = std::string("SERIALNUMBER:");
    // The longest request accepted: alone it is answered below, but one more byte makes it ERR_-2.
    longest.resize(65536, '.');
    EXPECT_THAT(Receive(longest, true, false), IsEmpty());
    EXPECT_EQ(Receive(".", false, true), TLines{"ERR_-2"});

    const auto allocated = __sanitizer_get_current_allocated_bytes();
    for (int chunk = 0; chunk < 100; ++chunk) EXPECT_THAT(Receive(longest, chunk == 0, false), IsEmpty());
    EXPECT_LT(__sanitizer_get_current_allocated_bytes(), allocated + longest.size());
    EXPECT_EQ(Receive("", false, true), TLines{"ERR_-2"});
    EXPECT_THAT(Trace, IsEmpty());
    EXPECT_EQ(Receive(longest), TLines{"OK1144201745"});
}

TEST_F(Channel, EachReplyLastsUntilItsOwnRelease) {
    Receive("GETVARIABLE:0");
    Receive("GETVARIABLE:22");
    Receive("GETVARIABLE:99");
    Subject.Release(Written[1].data());
    Subject.Release(Written[1].data());
    Subject.Release(nullptr);
    EXPECT_EQ(Written[0], "OK000000000000");
    EXPECT_TRUE(IsFreed(Written[1]));
    EXPECT_EQ(Written[2], "ERR_-8");
}

TEST_F(Channel, AReleaseDoesNotWaitForCardWork) {
    Receive("GETVARIABLE:99");
    // PortTrouble runs in the middle of the exchange. If Release waited for a lock held during
    // card work, join would never return.
    Machine.PortTrouble = [&] { std::thread([&] { Subject.Release(Written[0].data()); }).join(); };
    EXPECT_EQ(Receive("SERIALNUMBER:"), TLines{"OK1144201745"});
    EXPECT_TRUE(IsFreed(Written[0]));
}

TEST_F(Channel, AWriteIsTriedTwentyTimes) {
    struct TCase {
        int Failures;
        bool ReleasesInsideWrite;
        size_t Attempts;
        bool Freed;
    };
    // After 19 failures the twentieth attempt succeeds and the reply awaits its release; after 20
    // the channel gives up and frees it. In the last case the release comes inside the first of
    // three writes, so the bytes must outlast the retries.
    for (const auto test :
         {TCase{19, false, 20, false}, {20, false, 20, true}, {0, true, 1, true}, {2, true, 3, true}}) {
        Failures = test.Failures;
        ReleasesInsideWrite = test.ReleasesInsideWrite;
        EXPECT_EQ(Receive("GETVARIABLE:99"), TLines(test.Attempts, "ERR_-8"));
        EXPECT_EQ(IsFreed(Written.back()), test.Freed);
    }
}

}  // namespace
