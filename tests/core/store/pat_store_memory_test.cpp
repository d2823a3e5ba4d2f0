// A Pat mailbox that runs out of memory while it is read is a store too large
// to load, never a loaded empty one. The allocation failure is injected: this
// test program's operator new refuses large blocks while asked to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "core/store/store_load.h"
#include "store_test_files.h"

// A sanitizer build keeps the sanitizer's allocator, which cannot be made to
// fail here: the test is skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_OWN_OPERATOR_NEW_IGNORED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_OWN_OPERATOR_NEW_IGNORED 1
#endif
#endif

namespace {

bool refuseLargeBlocks = false;

} // namespace

// Not in a sanitizer build: there the sanitizer's allocator would still serve
// some forms of new (the nothrow one) and these would free its blocks.
#ifndef CORVANE_OWN_OPERATOR_NEW_IGNORED
constexpr std::size_t kLargeBlock = 32 * 1024; // the mailbox reader's buffers are larger

void* operator new(std::size_t size) {
    if (refuseLargeBlocks && size >= kLargeBlock)
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
#endif

namespace corvane {
namespace {

TEST(PatStoreMemory, OutOfMemoryIsTooLargeNotEmpty) {
#ifdef CORVANE_OWN_OPERATOR_NEW_IGNORED
    GTEST_SKIP() << "the sanitizer's operator new cannot be made to fail here; "
                    "the plain build runs this test";
#endif
    test::TempFolder install;
    for (int i = 0; i < 20; ++i)
        install.write("N0CALL/in/m" + std::to_string(i) + ".b2f",
                      "Mid: M" + std::to_string(i) + "\r\nSubject: s\r\n\r\n");
    refuseLargeBlocks = true;
    const StoreLoad load = loadStore(install.path(), "N0CALL");
    refuseLargeBlocks = false;
    EXPECT_EQ(load.kind, StoreKind::Pat);
    EXPECT_EQ(load.status, StoreStatus::TooLarge);
    EXPECT_FALSE(load.loaded());
    EXPECT_TRUE(load.list.empty());
    EXPECT_EQ(load.reason, "The Pat mailbox " + install.path() +
                               "/N0CALL is too large to read: not enough memory.");

    // With memory, the same mailbox loads.
    EXPECT_EQ(loadStore(install.path(), "N0CALL").list.size(), 20u);
}

} // namespace
} // namespace corvane
