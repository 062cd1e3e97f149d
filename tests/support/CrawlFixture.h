// Resets the process-wide crawl state around each test and gives it a fresh save folder and
// queue file in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "persist/SettingsRecord.h"
#include "support/TempDir.h"

namespace zanbo::test {

void ResetCrawlState();

// The data folder below dir (dir/program, dir/data), settings that save into saveFolder
// (made here) and no timed download, as a job started from the window finds them. False
// when the settings could not be written.
bool UseDataFolder(const std::string& dir, const std::string& saveFolder,
                   SettingsRecord settings = {});

class CrawlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir dir_;
};

}  // namespace zanbo::test
