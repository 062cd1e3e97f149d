// The command ids of the main window. The toolbar, the menu bar, the tray menu and the
// floating window's panel all send these to CGrabberDlg::PostCommand.
#pragma once

namespace zanbo::cmd {

inline constexpr int kOk = 1;  // the tray menu's "退出": ends the program with result 1
inline constexpr int kStart = 1010;
inline constexpr int kStop = 1023;
inline constexpr int kSelectAll = 1014;
inline constexpr int kSelectNone = 1016;
inline constexpr int kBatchDownload = 1024;
inline constexpr int kTimedDownload = 40023;
inline constexpr int kBrowseOnline = 1032;
inline constexpr int kViewResults = 1031;
inline constexpr int kSettings = 65531;
inline constexpr int kFilterList = 40024;
inline constexpr int kFirstSkin = 40011;  // skins 0..9 are 40011..40020
inline constexpr int kLastSkin = 40020;
inline constexpr int kAutoOpen = 40005;
inline constexpr int kAutoShutdown = 40004;
inline constexpr int kToggleFloating = 40008;
inline constexpr int kToggleMainWindow = 40009;
inline constexpr int kExit = 40007;
inline constexpr int kUpdateCheck = 32776;
inline constexpr int kHelp = 40022;
inline constexpr int kHomePage = 40001;
inline constexpr int kContact = 32771;
inline constexpr int kAbout = 32777;
inline constexpr int kOtherSoftware1 = 40003;  // no menu item carries these three
inline constexpr int kOtherSoftware2 = 40006;
inline constexpr int kOtherSoftware3 = 40021;

}  // namespace zanbo::cmd

namespace zanbo::ctl {

// Control ids of the main window; each control's objectName is its id in decimal.
inline constexpr int kStartButton = 1010;
inline constexpr int kDownloadPane = 1018;
inline constexpr int kSavePane = 1012;
inline constexpr int kSelectAll = 1014;
inline constexpr int kSelectNone = 1016;
inline constexpr int kVideo = 1011;
inline constexpr int kFlash = 1013;
inline constexpr int kMusic = 1008;
inline constexpr int kPicture = 1007;
inline constexpr int kText = 1009;
inline constexpr int kPage = 1006;
inline constexpr int kAddressBox = 1003;
inline constexpr int kDepthLabel = 1019;
inline constexpr int kDepthBox = 1015;

// The six kind boxes in the order the job reads them.
inline constexpr int kKinds[6] = {kPage, kText, kPicture, kMusic, kFlash, kVideo};

}  // namespace zanbo::ctl
