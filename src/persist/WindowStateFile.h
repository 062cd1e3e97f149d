// Loading and saving the window state (config.ini). The window owns its geometry and its
// boxes and hands them over in plain structs; the flags it changes while running (floating
// window shown, auto-open, skin) live in g_windowState and are saved as they stand.
// Both calls run on the window's thread, or on the thread that starts a job between jobs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persist/WindowState.h"

namespace zanbo {

constexpr int32_t kMinMainWidth = 868, kMaxMainWidth = 3200;
constexpr int32_t kMinMainHeight = 652, kMaxMainHeight = 2400;

struct ScreenSize {
  int32_t width = 0, height = 0;
};
struct WindowRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};
struct WindowPoint {
  int32_t x = 0, y = 0;
  bool operator==(const WindowPoint&) const = default;
};

enum class WindowStateFound {
  NoFile,   // centre the main window at its smallest size
  Damaged,  // not one whole record: defaults, and the window stays where it is
  Loaded,
};

// What the window applies at start-up, limits already applied.
struct WindowRestore {
  WindowStateFound found = WindowStateFound::NoFile;
  std::optional<WindowRect> mainWindow;       // move the main window here
  std::optional<WindowPoint> floatingWindow;  // move the floating window here (108 x 28)
  bool floatingShown = true;
  bool autoOpen = false;
  int skin = 9;                                          // 0..9
  int depthIndex = 0;                                    // 0..10
  bool kinds[6] = {true, true, true, true, true, true};  // all checked unless loaded
  std::string address;                                   // GBK
  bool resumeTimedDownload = false;  // start timer 1 at 500 ms: a schedule was running at exit
};

// Sets g_windowState to the defaults, reads config.ini over it and hands the schedule to
// g_repeatCount, g_repeatInterval and g_timedStarted (a repeat state below -2 becomes -2,
// an interval below 60 becomes 60), and our own settings that follow the record (OwnSettings.h).
// A schedule without its list (urllist.txt, brought back first if a run left it aside:
// persist/ScheduleList.h) is dropped. A record whose length is not exactly 2,076 bytes after
// the text-mode reading, apart from our own settings, is ignored as a whole.
WindowRestore LoadWindowState(ScreenSize screen);

// The limits of a restore; LoadWindowState applies them to what it read.
WindowRestore PlanWindowRestore(const WindowState& state, WindowStateFound found,
                                ScreenSize screen);

// What the window hands over when the state is saved.
struct WindowSnapshot {
  ScreenSize screen;
  std::optional<WindowRect> mainWindow;  // nullopt while minimised or hidden
  WindowPoint floatingWindow;
  bool kinds[6] = {};
  int depthIndex = -1;  // -1 when nothing is selected
  std::string address;  // GBK; the first 1,999 bytes are kept
};

// Takes the snapshot and the schedule into g_windowState (positions only when they lie
// within the limits, else the stored ones stay) and replaces config.ini, our own settings
// after the record. False when the file could not be written; nothing is reported to the user.
bool SaveWindowState(const WindowSnapshot& snapshot);
// The two halves, for a window that writes only the latest of many saves: the first takes
// the state in and returns config.ini's bytes, the second replaces the file with them.
std::string TakeWindowState(const WindowSnapshot& snapshot);
bool WriteWindowStateFile(std::string_view bytes);

}  // namespace zanbo
