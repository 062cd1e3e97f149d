// Every page, text or resource that fails is counted and logged once with its reason in
// Chinese: "网页下载失败（HTTP 404）：<address>", "文件下载失败（连接被拒绝）：<address>",
// "网页保存失败（无法写入：磁盘已满）：<path>". A save folder that cannot take files any
// more (full, read-only, no permission, file-size limit) halts the run: no further
// download starts, and the run ends as a stopped one.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "crawl/GrabberWindow.h"
#include "platform/NetFailure.h"

namespace zanbo {

enum class FailureKind { Network, Server, LocalWrite, Other };

struct Failure {
  FailureKind kind = FailureKind::Other;
  std::string reason;  // GBK, the text between the brackets
  bool haltsRun = false;
};

Failure NetworkFailure(NetFailure why);
Failure ServerFailure(long status);  // an answer of status 400 or more
Failure WriteFailure(int errnoValue);
Failure OtherFailure(const char* utf8Reason);

// Logs "<whatUtf8>失败（<reason>）：<subject>" on the download pane and counts the failure;
// a failure that halts the run halts it. After the run is halted, write failures are only
// counted: the first one said why. Nothing happens on a terminated thread.
void ReportFailure(GrabberWindow* owner, const char* whatUtf8, const Failure& failure,
                   const std::string& gbkSubject);
// Counts a failure that its caller logs in its own words (the watchdog's time-out).
void CountFailure(FailureKind kind);

// True for the lines that tell of a failure: those ReportFailure writes, the time-out's,
// the halt's and the empty page's.
bool IsFailureLine(const std::string& gbkLine);

// The failures of the run so far by kind (g_filesFailed holds them all).
extern std::atomic<int32_t> g_networkFailures;
extern std::atomic<int32_t> g_serverFailures;
extern std::atomic<int32_t> g_writeFailures;

bool RunHalted();
// At the start and the end of a run: the counts by kind to 0, the halt lifted.
void ResetFailures();

}  // namespace zanbo
