// What the program asks of the desktop: open a folder, a file or an address with its
// default program, and power the computer off. Behind an interface so that tests never do
// either. Called on the window's thread only.
#pragma once

class QString;

namespace zanbo {

class DesktopActions {
 public:
  virtual ~DesktopActions() = default;
  // A path ("/home/u/下载/site") or an address ("http://...", "about:blank"). False when
  // the desktop has no program to open it with; the caller decides whether to say so.
  virtual bool Open(const QString& pathOrUrl) = 0;
  virtual void PowerOff() = 0;
};

// QDesktopServices for opening; "systemctl poweroff" (logind) for powering off.
class SystemDesktopActions : public DesktopActions {
 public:
  bool Open(const QString& pathOrUrl) override;
  void PowerOff() override;
};

}  // namespace zanbo
