// The one owner of platform handles: each handle is released exactly once, by whoever holds it last.
#include "base/win/handles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(WinHandle, MovedFromOwnerReleasesNothing) {
  const HANDLE raw = NewEvent();
  ASSERT_NE(raw, nullptr);
  {
    TKernelHandle first(raw);
    TKernelHandle second(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.get(), raw);
    {
      TKernelHandle third;
      third = std::move(second);
      EXPECT_FALSE(second.valid());
      ASSERT_TRUE(IsOpen(raw));
    }
    // The last holder went: closed, and the moved-from owners do not close it again (a second close
    // of a reused value would close some other handle of the process).
    EXPECT_FALSE(IsOpen(raw));
  }
}

TEST(WinHandle, ResetPutAndReleaseHandOverOwnership) {
  const HANDLE first = NewEvent();
  const HANDLE second = NewEvent();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  TKernelHandle owner(first);
  owner.reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  // put() releases what is held before the opening call fills it in.
  HANDLE* slot = owner.put();
  EXPECT_FALSE(IsOpen(second));
  *slot = NewEvent();
  const HANDLE third = owner.get();
  ASSERT_TRUE(IsOpen(third));
  // release() hands the handle out: the owner no longer closes it.
  const HANDLE released = owner.release();
  EXPECT_EQ(released, third);
  owner.reset();
  EXPECT_TRUE(IsOpen(third));
  EXPECT_TRUE(CloseHandle(third));
}

TEST(WinHandle, BothNoneValuesOfKernelHandlesAreEmpty) {
  // CreateFileW fails with INVALID_HANDLE_VALUE, the other creating calls with null: neither is closed.
  TKernelHandle failedOpen(INVALID_HANDLE_VALUE);
  TKernelHandle failedCreate(nullptr);
  EXPECT_FALSE(failedOpen.valid());
  EXPECT_FALSE(failedCreate.valid());
  EXPECT_TRUE(failedOpen.close());
  // close() reports the platform's answer and leaves the owner empty.
  TKernelHandle event(NewEvent());
  ASSERT_TRUE(event.valid());
  const HANDLE raw = event.get();
  EXPECT_TRUE(event.close());
  EXPECT_FALSE(event.valid());
  EXPECT_FALSE(IsOpen(raw));
}

TEST(WinHandle, WindowDcIsReleasedWithItsWindow) {
  TWindowDc screen(nullptr);
  ASSERT_TRUE(screen.valid());
  EXPECT_NE(screen.dc(), nullptr);
  TWindowDc moved(std::move(screen));
  EXPECT_FALSE(screen.valid());
  EXPECT_TRUE(moved.close());
  EXPECT_FALSE(moved.valid());
}

}  // namespace
