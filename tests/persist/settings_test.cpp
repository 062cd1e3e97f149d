/*
 * Checks how the settings record is encoded, written, read back and applied. Sizes travel as
 * base-255 byte pairs, and the record goes to disk with each byte masked and in text mode.
 * ReadSettingsRecord fills g_settings, and ApplySettings turns the file into the globals the
 * program uses: thread count, size bounds, classifying and save root. The flags of the filter and
 * allow lists can be overridden by their own small files, read together with the record. Tests
 * using the fixture expect the program folder to be dir_/program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "persist/ApplySettings.h"
#include "persist/DataFolderTest.h"
#include "persist/SettingsRecord.h"
#include "platform/Gbk.h"

namespace zanbo::test {
namespace {

using SettingsTest = DataFolderTest;

// A pair holds value as hi*255 + lo, so 999 = 3*255 + 234 is the largest that fits. 1000 and
// negative values encode as 0,0 rather than wrapping, and only the in-range values are expected to
// decode back.
TEST(Base255, EncodesAndDecodesSizeBounds) {
  struct Case {
    int value;
    uint8_t hi, lo;
  } cases[] = {{0, 0, 0},     {1, 0, 1},    {254, 0, 254}, {255, 1, 0},
               {999, 3, 234}, {1000, 0, 0}, {-5, 0, 0}};
  for (const Case& c : cases) {
    // Prefilled with 9 so that a case which left the pair untouched would fail.
    uint8_t pair[2] = {9, 9};
    EncodeBase255(c.value, pair);
    EXPECT_EQ(pair[0], c.hi) << c.value;
    EXPECT_EQ(pair[1], c.lo) << c.value;
    if (c.value >= 0 && c.value <= 999) {
      EXPECT_EQ(DecodeBase255(pair), c.value);
    }
  }
}

// The expected bytes show the mask flipping the lowest bit: classifyByType 1 is stored as 0x00,
// picMaxKb 255 = {1, 0} as 0x00 0x01, and '/' as 0x2E.
TEST_F(SettingsTest, StoresEachByteMaskedInTextModeAndReadsItBack) {
  SettingsRecord record;
  record.classifyByType = 1;
  record.threadCount = 0x0B;  // stored as 0x0A: a line feed on disk
  record.closeToTray = 0x1B;  // stored as 0x1A, which must not end the reading
  EncodeBase255(255, record.picMaxKb);
  SetSaveFolder(record, "/srv/sites");
  ASSERT_TRUE(WriteSettingsRecord(record));

  std::string disk = ReadRaw(g_settingsPath);
  // One byte more than the record: the 0x0A stored for threadCount goes out as CR LF, which is the
  // 0x0D at offset 1.
  ASSERT_EQ(disk.size(), 280u);
  EXPECT_EQ(disk.substr(0, 6), std::string("\x00\x0D\x0A\x1A\x00\x01", 6));
  EXPECT_EQ(disk.substr(20, 3), "\x2E\x72\x73");  // "/sr" masked
  EXPECT_EQ(disk.back(), '\x01');                 // the terminator, masked

  // Reading has to turn that CR LF back into one byte before unmasking. Otherwise every later
  // field would be shifted by one.
  g_settings = ReadSettingsRecord();
  EXPECT_EQ(g_settings.threadCount, 0x0B);
  EXPECT_EQ(g_settings.closeToTray, 0x1B);
  EXPECT_EQ(DecodeBase255(g_settings.picMaxKb), 255);
  EXPECT_EQ(SaveFolder(g_settings), "/srv/sites");
}

// Only classifyByType == 1 turns classifying on. A thread count outside 1..7 falls back to 7, and
// a size bound above 999 is applied as 0.
TEST_F(SettingsTest, AppliesThreadCountSizeBoundsAndLayout) {
  struct Case {
    uint8_t classify, threads;
    int picMax;  // stored as given, so values beyond 999 can be tried
    bool byType;
    int appliedThreads, appliedPicMax;
  } cases[] = {
      {0, 0, 0, false, 7, 0},   {1, 8, 1, true, 7, 1},        {2, 1, 999, false, 1, 999},
      {1, 7, 1000, true, 7, 0}, {0, 255, 65280, false, 7, 0},
  };
  for (const Case& c : cases) {
    SettingsRecord record;
    record.classifyByType = c.classify;
    record.threadCount = c.threads;
    // Written as raw base-255 digits, since EncodeBase255 would already turn 1000 into 0,0 and the
    // limit applied on reading would go unexercised.
    record.picMaxKb[0] = static_cast<uint8_t>(c.picMax / 255);
    record.picMaxKb[1] = static_cast<uint8_t>(c.picMax % 255);
    EncodeBase255(30, record.musicMinMb);
    ASSERT_TRUE(WriteSettingsRecord(record));
    ApplySettings();
    EXPECT_EQ(g_classifyByType, c.byType) << int(c.classify);
    EXPECT_EQ(g_threadCount, c.appliedThreads) << int(c.threads);
    EXPECT_EQ(g_picMaxKb, c.appliedPicMax) << c.picMax;
    EXPECT_EQ(g_musicMinMb, 30);
    // The record's other four bounds were never set, so each must come out 0.
    EXPECT_EQ(g_picMinKb + g_movieMinMb + g_movieMaxMb + g_musicMaxMb, 0);
  }
}

// Only one trailing slash goes, so "//" keeps one. An empty folder means the program folder, and a
// 300-byte folder survives as its first 259 bytes.
TEST_F(SettingsTest, SaveRootLosesOneTrailingSlashAndDefaultsToTheProgramFolder) {
  struct Case {
    std::string folder, root;
  } cases[] = {
      {"/srv/sites/", "/srv/sites"},
      {"/srv/sites//", "/srv/sites/"},
      {"/", ""},  // the root folder: "%s/name" still names /name
      {"", dir_ / "program"},
      {std::string(300, 'a'), std::string(259, 'a')},
  };
  for (const Case& c : cases) {
    SettingsRecord record;
    SetSaveFolder(record, c.folder);
    ASSERT_TRUE(WriteSettingsRecord(record));
    ApplySettings();
    EXPECT_EQ(g_saveRoot, c.root) << c.folder;
  }
}

// When the program folder does not exist, the root is the download folder. By default that is
// $HOME/Downloads, which must exist afterwards; otherwise it is XDG_DOWNLOAD_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs with $HOME expanded.
TEST_F(SettingsTest, WithoutAWritableProgramFolderFilesGoToTheDownloadFolder) {
  struct SavedEnv {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
  // HOME and XDG_CONFIG_HOME are saved first and set back, or unset, at the end, so later tests
  // see the real environment.
  for (SavedEnv& e : saved)
    if (const char* v = std::getenv(e.name)) e.value = v;

  InitDataPaths(dir_ / "no-such-program-folder", dir_ / "data");
  setenv("HOME", (dir_ / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  ApplySettings();
  EXPECT_EQ(g_saveRoot, dir_ / "home/Downloads");
  EXPECT_TRUE(IsFolder(g_saveRoot));

  MakeFolder(dir_ / "config");
  // The comment line before the key must be skipped. The folder name is GBK text, and it must come
  // through byte for byte.
  WriteRaw(dir_ / "config/user-dirs.dirs",
           "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/" + Gbk("下载") + "\"\n");
  ApplySettings();
  EXPECT_EQ(g_saveRoot, dir_ / "home/" + Gbk("下载"));

  for (const SavedEnv& e : saved) e.value ? setenv(e.name, e.value->c_str(), 1) : unsetenv(e.name);
}

// ReadSettingsRecord is checked directly on the damaged files, and ApplySettings on the random
// one.
TEST_F(SettingsTest, MissingOrDamagedSettingsFileGivesDefinedValues) {
  ApplySettings();  // no file at all: the defaults
  EXPECT_FALSE(g_classifyByType);
  EXPECT_EQ(g_threadCount, 7);
  EXPECT_EQ(g_picMaxKb, 0);
  EXPECT_EQ(g_saveRoot, dir_ / "program");

  // A short file is damaged: the defaults stand.
  WriteRaw(g_settingsPath, std::string("\x00\x03", 2));
  // Even the two bytes that are present are ignored: a masked 0x00 would read as classifyByType 1,
  // yet 0 is expected.
  g_settings = ReadSettingsRecord();
  EXPECT_EQ(g_settings.classifyByType, 0);
  EXPECT_EQ(g_settings.threadCount, 7);
  EXPECT_EQ(g_settings.closeToTray, 0);
  EXPECT_EQ(DecodeBase255(g_settings.picMaxKb), 0);
  EXPECT_EQ(SaveFolder(g_settings), "");

  // Empty, and a large file of random bytes: never beyond the record.
  WriteRaw(g_settingsPath, "");
  g_settings = ReadSettingsRecord();
  EXPECT_EQ(g_settings.threadCount, 7);
  // 1 MiB of bytes from a fixed linear congruential sequence, so every run sees the same noise.
  // The top byte of each step is used.
  std::string noise(1 << 20, '\0');
  uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  WriteRaw(g_settingsPath, noise);
  ApplySettings();
  // Whatever the bytes, the folder stays within its 259-byte field and the thread count within
  // 1..7.
  EXPECT_LE(SaveFolder(g_settings).size(), 259u);
  EXPECT_GE(g_threadCount, 1);
  EXPECT_LE(g_threadCount, 7);
}

// filter.pkz and allow.pkz each give two flags, on and then ignore-case, and only the byte '1'
// means set. Extra bytes after the pair are ignored, and a file shorter than two bytes leaves its
// pair as the record had it.
TEST_F(SettingsTest, ListFlagsComeFromTheListFiles) {
  SettingsRecord record;
  record.filterEnabled = 1;
  record.allowEnabled = 1;
  record.allowIgnoreCase = 1;
  ASSERT_TRUE(WriteSettingsRecord(record));

  struct Case {
    std::optional<std::string> filter, allow;
    uint8_t filterOn, filterCase, allowOn, allowCase;
  } cases[] = {
      {std::nullopt, std::nullopt, 1, 0, 1, 1},  // no list files: as setting.pkz says
      {"01", "10", 0, 1, 1, 0},
      {"10\3", std::nullopt, 1, 0, 1, 1},
      {"x1", "2", 0, 1, 1, 1},  // any byte but "1" is off; a short allow.pkz keeps its pair
      {"0", "00", 1, 0, 1, 1},  // a short filter.pkz keeps the allow flags as well
  };
  for (const Case& c : cases) {
    // Both list files are removed first so that no case sees the files of the case before it.
    RemoveFile(g_filterPath);
    RemoveFile(g_allowPath);
    if (c.filter) WriteRaw(g_filterPath, *c.filter);
    if (c.allow) WriteRaw(g_allowPath, *c.allow);
    g_settings = ReadSettingsRecord();
    std::string label = c.filter.value_or("-") + "/" + c.allow.value_or("-");
    EXPECT_EQ(g_settings.filterEnabled, c.filterOn) << label;
    EXPECT_EQ(g_settings.filterIgnoreCase, c.filterCase) << label;
    EXPECT_EQ(g_settings.allowEnabled, c.allowOn) << label;
    EXPECT_EQ(g_settings.allowIgnoreCase, c.allowCase) << label;
  }
}

}  // namespace
}  // namespace zanbo::test
