// A fixture whose program and data folders are fresh temporary folders, with the persisted
// globals and the crawl settings they feed reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "crawl/CrawlState.h"
#include "persist/DataPaths.h"
#include "persist/Schedule.h"
#include "persist/SettingsRecord.h"
#include "persist/WindowState.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/TempDir.h"

namespace zanbo::test {

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    MakeFolder(dir_ / "program");
    InitDataPaths(dir_ / "program", dir_ / "data");
  }
  void TearDown() override { ResetGlobals(); }

  static void ResetGlobals() {
    g_settings = SettingsRecord{};
    g_windowState = WindowState{};
    g_repeatCount = kNoSchedule;
    g_repeatInterval = kMinRepeatInterval;
    g_timedStarted = false;
    g_saveRoot.clear();
    g_classifyByType = false;
    g_threadCount = 7;
    g_picMinKb = g_picMaxKb = g_musicMinMb = g_musicMaxMb = g_movieMinMb = g_movieMaxMb = 0;
  }

  static void WriteRaw(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(WriteWholeFile(path, bytes));
  }
  static std::string ReadRaw(const std::string& path) {
    return ReadWholeFile(path).value_or("<missing>");
  }

  TempDir dir_;
};

}  // namespace zanbo::test
