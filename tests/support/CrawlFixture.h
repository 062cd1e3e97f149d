// Resets the process-wide crawl state around each test and gives it a fresh save folder and
// queue file in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace zanbo::test {

void ResetCrawlState();

class CrawlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir dir_;
};

}  // namespace zanbo::test
