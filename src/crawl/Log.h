// The one log operation of the crawl and the job logic.
#pragma once

#include <string>

#include "crawl/GrabberWindow.h"

namespace zanbo {

// Appends text and a line feed to a pane of owner and, in text mode, to the pane's record
// file of the current site (the download pane to "下载记录.txt", the save pane to
// "保存记录.txt"); a record file that cannot be opened is skipped. Callable from any thread;
// lines keep the order in which they took g_logLock. A null text or owner does nothing,
// and so does a call from a worker thread that has been terminated.
void AppendLog(GrabberWindow* owner, const char* text, LogPane pane);
inline void AppendLog(GrabberWindow* owner, const std::string& text, LogPane pane) {
  AppendLog(owner, text.c_str(), pane);
}

// Appends text to both record files of the current site (the page's header), download record
// first, without a pane line; nothing from a terminated worker thread.
void AppendToRecordFiles(const std::string& text);
// The record files stay open from a job's first line to its end; this closes them.
void CloseRecordFiles();

}  // namespace zanbo
