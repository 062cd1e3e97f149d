/*
 * Maps config.ini to a start-up plan for the window and back. LoadWindowState resets the globals
 * and reads the record plus up to kOwnSettingsMaxSize bytes of own settings. It then moves the
 * schedule into the atomics with lower limits and drops a schedule that has no list.
 * PlanWindowRestore keeps only the values that lie within the limits. TakeWindowState folds a
 * snapshot and the schedule into g_windowState and appends the own settings; WriteWindowStateFile
 * then replaces the file.
 */
#include "persist/WindowStateFile.h"

#include <algorithm>
#include <cstring>

#include "crawl/CrawlState.h"
#include "persist/DataPaths.h"
#include "persist/OwnSettings.h"
#include "persist/Schedule.h"
#include "persist/ScheduleList.h"
#include "persist/TextRecord.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace zanbo {

namespace {

bool OnScreen(int32_t x, int32_t y, ScreenSize screen) {
  // The edges count as on screen: a point at exactly the screen width passes.
  return x >= 0 && x <= screen.width && y >= 0 && y <= screen.height;
}

bool MainRectAllowed(const WindowRect& r, ScreenSize screen) {
  return OnScreen(r.left, r.top, screen) && r.width >= kMinMainWidth && r.width <= kMaxMainWidth &&
         r.height >= kMinMainHeight && r.height <= kMaxMainHeight;
}

}  // namespace

WindowRestore PlanWindowRestore(const WindowState& state, WindowStateFound found,
                                ScreenSize screen) {
  WindowRestore plan;
  plan.found = found;
  plan.skin = std::min<int>(state.skin, 9);
  if (found == WindowStateFound::NoFile) {
    // With no file, the window is centred at its smallest size. On a 1920x1080 screen that puts it
    // at (526, 214).
    plan.mainWindow =
        WindowRect{(screen.width - kMinMainWidth) / 2, (screen.height - kMinMainHeight) / 2,
                   kMinMainWidth, kMinMainHeight};
    return plan;
  }
  // A damaged file keeps only the skin. The main and floating positions stay unset, so the window
  // stays where it is.
  if (found == WindowStateFound::Damaged) return plan;

  if (OnScreen(state.floatingLeft, state.floatingTop, screen))
    plan.floatingWindow = WindowPoint{state.floatingLeft, state.floatingTop};
  WindowRect main{state.mainLeft, state.mainTop, state.mainWidth, state.mainHeight};
  if (MainRectAllowed(main, screen)) plan.mainWindow = main;
  plan.floatingShown = state.floatingShown != 0;
  plan.autoOpen = state.autoOpen != 0;
  // At most 1,999 bytes are taken, so an address that lacks its terminator still stops before the
  // record's last byte.
  plan.address.assign(state.address, strnlen(state.address, kSavedAddressSize - 1));
  for (int i = 0; i < 6; ++i) plan.kinds[i] = state.kinds[i] == 1;
  plan.depthIndex = state.depthIndex >= 0 && state.depthIndex <= 10 ? state.depthIndex : 0;
  plan.resumeTimedDownload = state.repeatCount >= kRepeatWithoutEnd && PathExists(g_queuePath);
  return plan;
}

WindowRestore LoadWindowState(ScreenSize screen) {
  g_windowState = WindowState{};
  ResetOwnSettings();
  WindowStateFound found = WindowStateFound::NoFile;
  if (std::optional<TextRecord> stored =
          ReadTextRecord(g_configPath, kWindowStateSize, kOwnSettingsMaxSize)) {
    std::optional<WindowState> state;
    // Trailing bytes that are not our settings make the whole file count as damaged.
    if (!stored->longer || DecodeOwnSettings(stored->after))
      state = DecodeWindowState(stored->bytes);
    found = state ? WindowStateFound::Loaded : WindowStateFound::Damaged;
    if (state) g_windowState = *state;
  }
  WindowState& s = g_windowState;
  s.skin = std::min<uint8_t>(s.skin, 9);
  g_timedStarted = s.timedStarted != 0;
  g_repeatCount = std::max(s.repeatCount, kNoSchedule);
  g_repeatInterval = std::max(s.repeatInterval, kMinRepeatInterval);
  // This runs before the list check below, so a list that a cut-short run left aside counts as
  // present.
  RestoreScheduleList();
  // A schedule whose list is gone (a run of it was stopped) has nothing left to run.
  if (g_repeatCount >= kRepeatWithoutEnd && !PathExists(g_queuePath)) {
    g_repeatCount = kNoSchedule;
    g_timedStarted = false;
  }
  return PlanWindowRestore(s, found, screen);
}

bool SaveWindowState(const WindowSnapshot& snapshot) {
  return WriteWindowStateFile(TakeWindowState(snapshot));
}

std::string TakeWindowState(const WindowSnapshot& snapshot) {
  WindowState& s = g_windowState;
  // The address is cleared first, so no bytes of a longer earlier address remain after the new
  // one's terminator.
  std::memset(s.address, 0, kSavedAddressSize);
  std::memcpy(s.address, snapshot.address.data(),
              std::min(snapshot.address.size(), kSavedAddressSize - 1));
  const WindowPoint& floating = snapshot.floatingWindow;
  if (OnScreen(floating.x, floating.y, snapshot.screen)) {
    s.floatingLeft = floating.x;
    s.floatingTop = floating.y;
  }
  // A minimised main window, or one outside the limits, keeps the stored geometry instead of
  // saving a position that the next load would reject.
  if (snapshot.mainWindow && MainRectAllowed(*snapshot.mainWindow, snapshot.screen)) {
    s.mainLeft = snapshot.mainWindow->left;
    s.mainTop = snapshot.mainWindow->top;
    s.mainWidth = snapshot.mainWindow->width;
    s.mainHeight = snapshot.mainWindow->height;
  }
  for (int i = 0; i < 6; ++i) s.kinds[i] = snapshot.kinds[i] ? 1 : 0;
  s.depthIndex = snapshot.depthIndex;
  s.timedStarted = g_timedStarted ? 1 : 0;
  s.repeatInterval = g_repeatInterval;
  s.repeatCount = g_repeatCount;
  return EncodeWindowState(s) + EncodeOwnSettings();
}

bool WriteWindowStateFile(std::string_view bytes) {
  return ReplaceFileAtomically(g_configPath, bytes, true);
}

}  // namespace zanbo
