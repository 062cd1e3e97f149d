#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"
#include "support/TempDir.h"

namespace zanbo {
namespace {

TEST(Gbk, ConvertsBothWaysAndKeepsInvalidBytes) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"abc/\\", "abc/\\"},
      {"\xCD\xF8\xD2\xB3", "网页"},
      {"\x80", "\xE2\x82\xAC"},       // CP936 0x80 is the euro sign
      {"\xFF", "\xEF\x9F\xBF"},       // not GBK: U+F7FF
      {"a\x81", "a\xEF\x9E\x81"},     // a lead byte cut off at the end
      {"\x81\x20", "\xEF\x9E\x81 "},  // a lead byte without a trail
      {std::string("\xCD\0\xF8", 3), std::string("\xEF\x9F\x8D\0\xEF\x9F\xB8", 7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(c.gbk)), c.gbk) << c.utf8;
  }
}

TEST(Gbk, CharactersGbkCannotHoldBecomePercentEscapes) {
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"), "a%F0%9F%98%80");
  EXPECT_EQ(Utf8ToGbk("\xC3"), "%C3");  // a broken UTF-8 sequence
  EXPECT_EQ(Gbk("下载记录.txt"), "\xCF\xC2\xD4\xD8\xBC\xC7\xC2\xBC.txt");
}

TEST(Gbk, EveryByteSequenceRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; j += 7) all += {static_cast<char>(i), static_cast<char>(j)};
  EXPECT_EQ(Utf8ToGbk(GbkToUtf8(all)), all);
}

TEST(FileSystem, SafeComponentNeverClimbsOut) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a.jpg", "a.jpg"},
      {"..", "__"},
      {".", "_"},
      {"../../x", ".._.._x"},
      {"a\\..\\b", "a_.._b"},
      {"\xD6\x5C", "\xD6\x5C"},  // 0x5C as a GBK trail byte is part of the character
      {"", ""},
      {"\x81/x", "\x81_x"},  // "/" is no trail byte: a lead byte before it changes nothing
      {std::string("..\0", 3), ".._"},
      {std::string("a\0/b", 4), "a__b"},
      {"\xB0", "\xB0"},  // a lead byte at the end stays as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeComponent(c.in), c.out) << c.in;
    EXPECT_EQ(NativePath(SafeComponent(c.in)).find('/'), std::string::npos) << c.in;
  }
}

TEST(FileSystem, FoldersFilesAndNonAsciiNames) {
  test::TempDir dir;
  std::string folder = dir / Gbk("网站/子");
  EXPECT_FALSE(MakeFolder(folder));  // one level only
  EXPECT_TRUE(MakeFolderTree(folder));
  EXPECT_TRUE(IsFolder(folder));
  std::string file = folder + "/" + Gbk("下载记录.txt");
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/网站/子/下载记录.txt"));
  EXPECT_EQ(FileSize(file), 1);
  EXPECT_TRUE(RenamePath(file, folder + "/b"));
  EXPECT_FALSE(PathExists(file));

  // A replacement takes the place of a file, new or old, and never of a folder.
  const std::string newer = folder + "/" + Gbk("新"), other = folder + "/c";
  for (const std::string& target : {folder + "/b", other}) {
    ASSERT_TRUE(WriteWholeFile(newer, "new"));
    EXPECT_TRUE(ReplaceWithPath(newer, target)) << target;
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_FALSE(PathExists(newer));
  }
  ASSERT_TRUE(WriteWholeFile(newer, "new"));
  ASSERT_TRUE(MakeFolder(folder + "/d"));
  EXPECT_FALSE(ReplaceWithPath(newer, folder + "/d"));
  EXPECT_EQ(ReadWholeFile(newer), "new");
  EXPECT_TRUE(IsFolder(folder + "/d"));
  EXPECT_TRUE(RemoveFolderTree(dir / Gbk("网站")));
  EXPECT_FALSE(PathExists(folder));
}

TEST(TextFile, TextModeStoresLineFeedsAsCrLf) {
  test::TempDir dir;
  std::string path = dir / "r.txt";
  ASSERT_TRUE(AppendToFile(path, "a\n", true));
  ASSERT_TRUE(AppendToFile(path, "b\r\n\n", true));
  EXPECT_EQ(*ReadWholeFile(path), "a\r\nb\r\r\n\r\n");
  EXPECT_EQ(*ReadWholeFile(path, true), "a\nb\r\n\n");
  ASSERT_TRUE(ReplaceFileAtomically(path, std::string("\x1A\n\x1A", 3), true));
  EXPECT_EQ(*ReadWholeFile(path, true), std::string("\x1A\n\x1A", 3));  // 0x1A is data
  EXPECT_FALSE(ReadWholeFile(dir / "missing"));
  EXPECT_FALSE(WriteWholeFile(dir / "no/such/folder", "x"));
}

TEST(Thread, AliveUntilTheRoutineReturns) {
  AutoResetEvent go;
  ThreadHandle t = ThreadHandle::Start([&] { return go.Wait(5000) ? 7 : 0; });
  ASSERT_TRUE(t);
  EXPECT_TRUE(t.Alive());
  go.Set();
  ASSERT_TRUE(WaitForWorkerThreads(5000));
  EXPECT_FALSE(t.Alive());
  EXPECT_EQ(t.Result(), 7);
  EXPECT_FALSE(ThreadHandle().Alive());
}

// A dispatcher that starts the next one into its own record and ends at once: the record
// keeps the thread started last, which the job's end check must still see.
TEST(Thread, ARecordKeepsTheThreadStartedLast) {
  ThreadRecord record;
  AutoResetEvent release;
  std::atomic<bool> handedOn{false};
  ThreadHandle first = record.Start([&] {
    record.Start([&] { return release.Wait(5000) ? 2 : 0; });
    handedOn = true;
    return 1;
  });
  ASSERT_TRUE(first);
  while (!handedOn || first.Alive()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(record.Alive()) << "the record went back to the thread that had ended";
  release.Set();
  ASSERT_TRUE(WaitForWorkerThreads(5000));
  EXPECT_EQ(record.Get().Result(), 2);
}

TEST(Thread, AnEndBeforeTheWaitStillEndsTheWait) {
  const int ended = EndedWorkerThreads();
  ThreadHandle t = ThreadHandle::Start([] { return 1; });
  ASSERT_TRUE(WaitForWorkerThreads(5000));
  EXPECT_FALSE(t.Alive());
  auto start = std::chrono::steady_clock::now();
  WaitForWorkerEndSince(ended, 20000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
      << "the wait missed an end that came before it";
}

TEST(Thread, TerminatedThreadHasNoFurtherEffect) {
  std::atomic<int> effects{0};
  std::atomic<bool> started{false};
  ThreadHandle t = ThreadHandle::Start([&] {
    started = true;
    while (RunEffect([&] { ++effects; })) SleepMs(1);
    SleepMs(10000);  // wakes at once: the thread is cancelled
    return 1;
  });
  while (!started) std::this_thread::yield();
  t.Terminate();
  int seen = effects.load();
  ASSERT_TRUE(WaitForWorkerThreads(5000));
  EXPECT_EQ(effects.load(), seen);
}

TEST(Thread, AbortHookRunsOnTerminate) {
  std::atomic<bool> aborted{false};
  AutoResetEvent registered;
  ThreadHandle t = ThreadHandle::Start([&] {
    CurrentCancelToken()->SetAbortHook([&] { aborted = true; });
    registered.Set();
    while (!CurrentThreadCancelled()) SleepMs(5);
    CurrentCancelToken()->SetAbortHook(nullptr);
    return 0;
  });
  ASSERT_TRUE(registered.Wait(5000));
  t.Terminate();
  ASSERT_TRUE(WaitForWorkerThreads(5000));
  EXPECT_TRUE(aborted);
}

// Threads are reused: a routine must not inherit the terminate of the one before it on the
// same thread, and what a routine holds is released by the time its end is seen.
TEST(Thread, ARoutineOnAReusedThreadStartsClean) {
  for (int round = 0; round < 20; ++round) {
    auto held = std::make_shared<int>(round);
    ThreadHandle first = ThreadHandle::Start([held] { return *held; });
    ASSERT_TRUE(WaitForWorkerThreads(5000));
    EXPECT_EQ(held.use_count(), 1) << round;
    first.Terminate();
    std::atomic<bool> cancelled{true}, effect{false};
    ThreadHandle next = ThreadHandle::Start([&] {
      cancelled = CurrentThreadCancelled();
      effect = RunEffect([] {});
      return 0;
    });
    ASSERT_TRUE(WaitForWorkerThreads(5000));
    EXPECT_FALSE(cancelled) << round;
    EXPECT_TRUE(effect) << round;
  }
}

TEST(AutoResetEvent, ReleasesOneWaitAndTimesOut) {
  AutoResetEvent ev;
  EXPECT_FALSE(ev.Wait(10));
  ev.Set();
  EXPECT_TRUE(ev.Wait(0));
  EXPECT_FALSE(ev.Wait(0));  // reset by the first wait
}

TEST(Clock, FormatsGbkFormats) {
  std::string f = Gbk("%Y年");
  EXPECT_EQ(FormatLocalTime(f, 0).substr(4), Gbk("年"));
  EXPECT_GT(NowSeconds(), 1700000000);
}

}  // namespace
}  // namespace zanbo
