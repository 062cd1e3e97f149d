// The proof that a saved mirror can be browsed offline: every local link of every saved page
// and stylesheet resolved against the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The check's figures and broken links, gathered a document at a time. Each file a link
// names is looked up on disk once, however many links name it.
class OfflineTally {
 public:
  // The links that follow are written in this document.
  void BeginDocument(const CheckedDocument& document);
  // A local link as the current document writes it, resolved from the document's folder.
  void CheckLink(std::string_view link);
  // Reads the document as it is on disk and checks each of its local links; an unreadable
  // document is not counted.
  void CheckSavedDocument(const CheckedDocument& document);

  const OfflineFigures& figures() const { return figures_; }
  std::vector<BrokenLink>& broken() { return broken_; }

 private:
  OfflineFigures figures_;
  std::vector<BrokenLink> broken_;
  std::string document_;      // GBK
  std::string nativeFolder_;  // of the current document
  std::string target_;                            // of the link in hand, reused
  std::unordered_map<std::string, bool> onDisk_;  // native path -> exists
};

OfflineFigures CheckOffline(const std::vector<CheckedDocument>& documents,
                            std::vector<BrokenLink>* broken);

// "离线检查：N个网页，M个链接，K个指向缺失的文件" (GBK).
std::string OfflineCheckLine(const OfflineFigures& figures);

}  // namespace zanbo::mirror
