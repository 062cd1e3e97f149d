#include "crawl/RecordFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/TextFile.h"
#include "support/TempDir.h"

namespace zanbo {
namespace {

std::string OnDisk(const std::string& path) { return ReadWholeFile(path).value_or("<none>"); }

// Lines alternate between the two records of a site, then move on to another site's: each
// file holds its own lines in order, whole on disk while it is still open.
TEST(RecordFiles, KeepsEachFilesLinesInOrderAndOnDisk) {
  test::TempDir dir;
  const std::string download = dir / "d.txt", save = dir / "s.txt", other = dir / "o.txt";
  RecordFiles records;
  EXPECT_TRUE(records.Append(download, "d1\n", true));
  EXPECT_TRUE(records.Append(save, "s1\n", true));
  EXPECT_TRUE(records.Append(download, "d2\n", true));
  EXPECT_EQ(OnDisk(download), "d1\r\nd2\r\n");
  EXPECT_EQ(OnDisk(save), "s1\r\n");

  EXPECT_TRUE(records.Append(other, "o1\n", true));
  EXPECT_TRUE(records.Append(save, "s2\n", true));
  EXPECT_TRUE(records.Append(download, "d3", false));  // raw bytes
  EXPECT_FALSE(records.Append(dir / "missing/x.txt", "lost\n", true));
  EXPECT_TRUE(records.Append(download, "\n", true));
  records.CloseAll();
  EXPECT_EQ(OnDisk(download), "d1\r\nd2\r\nd3\r\n");
  EXPECT_EQ(OnDisk(save), "s1\r\ns2\r\n");
  EXPECT_EQ(OnDisk(other), "o1\r\n");
}

}  // namespace
}  // namespace zanbo
