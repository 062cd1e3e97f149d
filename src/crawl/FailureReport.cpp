/*
 * Builds Failure values whose reasons are GBK text and reports them. ReportFailure counts each one
 * by kind through CountFailure and logs one download-pane line. A write error that means the
 * folder takes no more files sets the halt flag read by RunHalted, until ResetFailures lifts it
 * with the counters.
 */
#include "crawl/FailureReport.h"

#include <cerrno>
#include <cstdio>

#include "crawl/CrawlState.h"
#include "crawl/Log.h"
#include "platform/Gbk.h"
#include "platform/Thread.h"

namespace zanbo {

std::atomic<int32_t> g_networkFailures{0};
std::atomic<int32_t> g_serverFailures{0};
std::atomic<int32_t> g_writeFailures{0};

namespace {

// Set by the first halting failure and lifted only by ResetFailures.
std::atomic<bool> g_halted{false};

const char* NetReason(NetFailure why) {
  switch (why) {
    case NetFailure::HostNotFound:
      return "找不到主机";
    case NetFailure::Refused:
      return "连接被拒绝";
    case NetFailure::TimedOut:
      return "连接超时";
    case NetFailure::Certificate:
      return "证书不受信任";
    case NetFailure::ConnectionLost:
      return "连接中断";
    case NetFailure::None:
    case NetFailure::Other:
      break;
  }
  // None and Other reach the generic network reason.
  return "网络错误";
}

const std::string& FailureMark() {
  static const std::string mark = Gbk("失败（");
  return mark;
}

}  // namespace

Failure NetworkFailure(NetFailure why) { return {FailureKind::Network, Gbk(NetReason(why))}; }

Failure ServerFailure(long status) {
  return {FailureKind::Server, "HTTP " + std::to_string(status)};
}

Failure WriteFailure(int errnoValue) {
  const char* why = nullptr;
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
      why = "无法写入：磁盘已满";
      break;
    case EFBIG:
      why = "无法写入：超出文件大小限制";
      break;
    case EROFS:
      why = "无法写入：只读文件系统";
      break;
    case EACCES:
    case EPERM:
      why = "无法写入：没有权限";
      break;
    default:
      // Any other errno gives the plain reason and does not halt the run.
      return {FailureKind::LocalWrite, Gbk("无法写入"), false};
  }
  // The save folder takes no more files: every later download would fail alike.
  return {FailureKind::LocalWrite, Gbk(why), true};
}

Failure OtherFailure(const char* utf8Reason) { return {FailureKind::Other, Gbk(utf8Reason)}; }

void CountFailure(FailureKind kind) {
  RunEffect([kind] {
    ++g_filesFailed;
    if (kind == FailureKind::Network) ++g_networkFailures;
    if (kind == FailureKind::Server) ++g_serverFailures;
    if (kind == FailureKind::LocalWrite) ++g_writeFailures;
  });
}

void ReportFailure(GrabberWindow* owner, const char* whatUtf8, const Failure& failure,
                   const std::string& gbkSubject) {
  // A cancelled thread neither counts nor logs.
  if (CurrentThreadCancelled()) return;
  // Decided before this call can set the halt, so the halting failure itself is logged and only
  // later write failures stay silent.
  bool silent = failure.kind == FailureKind::LocalWrite && RunHalted();
  CountFailure(failure.kind);
  if (silent) return;
  if (failure.haltsRun) g_halted = true;
  AppendLog(owner, Gbk(whatUtf8) + FailureMark() + failure.reason + Gbk("）：") + gbkSubject,
            LogPane::Download);
  // The halt notice follows the failure line, so the log gives the cause before the stop.
  if (failure.haltsRun) AppendLog(owner, Gbk("保存目录无法写入，下载已停止。"), LogPane::Download);
}

bool IsFailureLine(const std::string& gbkLine) {
  static const std::string kOthers[] = {Gbk("保存目录无法写入"), Gbk("连接网络超时"),
                                        Gbk("网页下载没有完成")};
  // A line starting with one of these fixed messages is a failure; any other needs the failure
  // mark followed later by the closing bracket and colon.
  for (const std::string& other : kOthers)
    if (gbkLine.compare(0, other.size(), other) == 0) return true;
  size_t mark = gbkLine.find(FailureMark());
  return mark != std::string::npos && gbkLine.find(Gbk("）："), mark) != std::string::npos;
}

bool RunHalted() { return g_halted; }

void ResetFailures() {
  g_networkFailures = 0;
  g_serverFailures = 0;
  g_writeFailures = 0;
  g_halted = false;
}

}  // namespace zanbo
