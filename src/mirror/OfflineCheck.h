// The proof that a saved mirror can be browsed offline: every local link of every saved page
// and stylesheet resolved against the disk.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zanbo::mirror {

struct OfflineFigures {
  int pages = 0;   // saved pages looked at
  int links = 0;   // local links among their links (and their stylesheets')
  int broken = 0;  // local links to files that are not there
};

struct BrokenLink {
  std::string document;  // GBK path of the page or stylesheet
  std::string link;      // as written in it
  std::string why;       // GBK
};

struct CheckedDocument {
  std::string path;  // GBK
  bool page = true;
};

OfflineFigures CheckOffline(const std::vector<CheckedDocument>& documents,
                            std::vector<BrokenLink>* broken);

// "离线检查：N个网页，M个链接，K个指向缺失的文件" (GBK).
std::string OfflineCheckLine(const OfflineFigures& figures);

}  // namespace zanbo::mirror
