#include <gtest/gtest.h>

#include "platform/AutoResetEvent.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"
#include "support/TempDir.h"

namespace zanbo {
namespace {

// A worker writes a file in two steps and is terminated (or not) in between: a created file
// it had not finished is gone once it closes it; appending never removes what was there.
TEST(TextFile, AFileATerminatedWorkerWasWritingIsRemovedWhenItCloses) {
  test::TempDir dir;
  struct Case {
    File::Mode mode;
    bool terminate;
    bool kept;
  } cases[] = {
      {File::Mode::Write, true, false},
      {File::Mode::Write, false, true},
      {File::Mode::Append, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir / ("file" + std::to_string(n++));
    ASSERT_TRUE(WriteWholeFile(path, "old "));
    AutoResetEvent halfWritten, goOn;
    ThreadHandle writer = ThreadHandle::Start([&] {
      File file(path, c.mode, false);
      file.Write("first half");
      file.Flush();
      halfWritten.Set();
      goOn.Wait(5000);
      RunEffect([&] { file.Write(" second half"); });
      return file.Close() ? 1 : 0;
    });
    ASSERT_TRUE(halfWritten.Wait(5000));
    if (c.terminate) writer.Terminate();
    goOn.Set();
    ASSERT_TRUE(WaitForWorkerThreads(5000));
    EXPECT_EQ(PathExists(path), c.kept) << n;
    EXPECT_EQ(writer.Result(), c.terminate && c.mode == File::Mode::Write ? 0 : 1) << n;
  }
}

}  // namespace
}  // namespace zanbo
