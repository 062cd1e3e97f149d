/*
 * Turns a run's outcome into an exit status and a one-line JSON summary. StatusOf checks its
 * conditions in a fixed order, so the first one that matches decides. JsonSummary embeds that same
 * status and escapes the text fields.
 */
#include "cli/RunReport.h"

#include <cstdio>

namespace zanbo::cli {
namespace {

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int StatusOf(const RunOutcome& o) {
  // A signal outranks everything: SIGINT, number 2, gives 130.
  if (o.interrupted) return 128 + o.signal;
  if (!o.started) return kNothingDownloaded;
  // Write failures (3) come before network (4) and server (8) failures, so the smallest status
  // wins.
  if (o.totals.writeFailures > 0) return kLocalWriteFailed;
  if (o.totals.networkFailures > 0) return kNetworkFailed;
  if (o.totals.serverFailures > 0) return kServerError;
  if (o.totals.pagesFetched == 0 && o.totals.filesSaved == 0) return kNothingDownloaded;
  if (o.totals.filesFailed > 0 || o.unreachablePages > 0) return kSomeFailed;
  return kAllSaved;
}

std::string JsonSummary(const RunOutcome& o) {
  char figures[512];
  std::snprintf(figures, sizeof figures,
                "\"pages\":%d,\"files_saved\":%d,\"files_failed\":%d,\"pages_unreachable\":%d,"
                "\"bytes\":%lld,\"seconds\":%.3f,\"stopped\":%s,\"exit_status\":%d",
                o.totals.pagesFetched, o.totals.filesSaved, o.totals.filesFailed,
                o.unreachablePages, o.bytes, o.seconds,
                o.interrupted || o.totals.stopped ? "true" : "false", StatusOf(o));
  std::string offline;
  // The offline figures appear only when offlineChecked is set.
  if (o.totals.offlineChecked) {
    char check[160];
    std::snprintf(check, sizeof check,
                  ",\"offline_pages\":%d,\"offline_links\":%d,\"offline_broken\":%d",
                  o.totals.offlinePages, o.totals.offlineLinks, o.totals.offlineBroken);
    offline = check;
  }
  return "{" + std::string(figures) + offline + ",\"save_folder\":" + JsonString(o.saveFolder) +
         ",\"summary\":" + JsonString(o.summary) + "}";
}

}  // namespace zanbo::cli
