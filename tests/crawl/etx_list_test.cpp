/*
 * Tests EtxList, a bounded list of entries that each end in \x03. AppendIfAbsent matches whole
 * entries only, reports an entry's 1-based position whether it is added or already present, and
 * returns Full once an entry would pass the capacity. The second test uses the shared
 * g_downloadedList and clears it before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "crawl/CrawlState.h"
#include "crawl/EtxList.h"

namespace zanbo {
namespace {

TEST(EtxList, EntriesMatchWholeAndTheCapacityHolds) {
  EtxList list(16);
  int position = 0;
  EXPECT_EQ(list.AppendIfAbsent("xa.png\x03", &position), EtxList::Append::Added);
  EXPECT_EQ(position, 1);
  // "a.png" occurs inside "xa.png" but is not an entry of the list.
  EXPECT_EQ(list.AppendIfAbsent("a.png\x03", &position), EtxList::Append::Added);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(list.AppendIfAbsent("xa.png\x03", &position), EtxList::Append::Present);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(list.AppendIfAbsent("b.gif\x03"), EtxList::Append::Full);  // 13 + 6 + 1 > 16
  EXPECT_EQ(list.Snapshot(),
            "xa.png\x03"
            "a.png\x03");
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(EtxList, TheDownloadedListRefusesWhenFull) {
  EtxList& list = g_downloadedList;
  list.Clear();
  // Each entry is 1,003 or 1,004 bytes, so 25 of the 40 fit.
  std::string address(1000, 'a');
  int added = 0;
  for (int i = 0; i < 40; ++i) {
    std::string entry = "\x03" + address + std::to_string(i) + "\x03";
    if (list.AppendIfAbsent(entry) == EtxList::Append::Added) ++added;
  }
  EXPECT_EQ(added, 25);
  EXPECT_LT(list.Snapshot().size(), kDownloadedListSize);
  list.Clear();
}

}  // namespace
}  // namespace zanbo
