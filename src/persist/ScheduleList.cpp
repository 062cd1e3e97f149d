#include "persist/ScheduleList.h"

#include <string>

#include "crawl/CrawlState.h"
#include "persist/Schedule.h"
#include "platform/FileSystem.h"

namespace zanbo {
namespace {

std::string AsidePath() { return g_queuePath + ".schedule"; }

}  // namespace

bool SetScheduleListAside() {
  if (g_repeatCount < kRepeatWithoutEnd) return false;
  // A list still aside (its return failed) is never overwritten.
  if (PathExists(g_queuePath) && !PathExists(AsidePath())) RenamePath(g_queuePath, AsidePath());
  return true;
}

bool RestoreScheduleList() {
  return PathExists(AsidePath()) && RenamePath(AsidePath(), g_queuePath);
}

}  // namespace zanbo
