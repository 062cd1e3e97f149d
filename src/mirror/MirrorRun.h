// What one mirror run knows across its jobs: the addresses already fetched, the file each
// was saved under, the saved pages and stylesheets with the positions of their links, and
// the resources that stylesheets name. Shared by every thread of the run; each thread holds
// its own reference, so an abandoned thread never touches a finished run's memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mirror/HtmlLinks.h"
#include "mirror/OfflineCheck.h"

namespace zanbo::mirror {

struct RecordedLink {
  size_t offset = 0;  // the link's bytes in the saved file
  size_t length = 0;
  uint32_t target = 0;   // the run's number for its canonical address
  std::string fragment;  // kept on the rewritten link
  LinkContext context = LinkContext::HtmlAttribute;
  bool base = false;  // <base href>: rewritten to the page itself
};

struct SavedDocument {
  std::string path;  // GBK, the saved file
  bool page = true;  // a page, else a stylesheet
  std::vector<RecordedLink> links;
};

class MirrorRun {
 public:
  explicit MirrorRun(std::string saveRoot) : saveRoot_(std::move(saveRoot)) {}

  // True the first time an address is asked for in this run: each is fetched once.
  bool ClaimFetch(const std::string& address);
  // The file an address is saved under (GBK, below the save folder), unique in the run:
  // a name that another address took, or that a folder of the mirror needs, gets a hash.
  // Empty when the address cannot be saved.
  std::string AssignPath(const std::string& address, bool html);
  // Where the text of the page at this address goes: its file's path below the run's text
  // folder, with ".txt" added, so it is as unique as the page's own name and the same in
  // every run. Empty when the address cannot be saved.
  std::string TextPathOf(const std::string& address);
  // The file of an address holds its whole content: links to it can be made local.
  void MarkSaved(const std::string& address);
  // A redirect's target is the same file as the address that led there (unless it was
  // fetched in its own right): it is not fetched again and links to it find the file.
  void AddRedirect(const std::string& target, const std::string& address);
  void AddDocument(SavedDocument document);
  // The run's numbers for these canonical addresses, each address numbered once in the run:
  // the links of saved documents keep numbers, not copies of their addresses.
  std::vector<uint32_t> NumberAddresses(const std::vector<std::string>& addresses);

  // Resources and pages waiting for a slot, handed to one dispatcher at a time in the order
  // they came: resources of pages fetched in the slots and of stylesheets, and the pages
  // that pages link to (with their depth). Each address is queued once.
  void QueueResources(const std::vector<std::string>& addresses);
  void QueuePages(const std::vector<std::string>& addresses, int depth);
  bool ClaimDispatcher();  // true when the caller is to start one: work waits, none runs
  // The next address and its page depth (-1 for a resource); false (and the dispatcher
  // ends) when none is left.
  bool NextQueued(std::string* address, int* pageDepth);
  void ReleaseDispatcher();
  // After a stop nothing more is queued or handed out.
  void StopQueueing();
  // Pages queued and not yet handed to a slot, for the progress line (no lock).
  int PagesWaiting() const { return pagesWaiting_.load(std::memory_order_relaxed); }

  // Rewrites every saved page and stylesheet, then checks the saved copy; once per run
  // (later calls give nothing). The report, with the broken links, goes to 离线检查.txt in
  // the host folder of the run's first saved page.
  std::optional<OfflineFigures> Finish();

  const std::string& saveRoot() const { return saveRoot_; }

 private:
  bool ConflictsLocked(const std::string& relative) const;

  const std::string saveRoot_;
  std::mutex mutex_;
  std::unordered_set<std::string> fetched_;
  std::unordered_map<std::string, std::string> pathOf_;  // address -> relative path
  std::unordered_set<std::string> saved_;                // addresses whose file is whole
  std::unordered_set<std::string> files_, folders_;      // relative paths in use
  std::vector<SavedDocument> documents_;
  std::unordered_map<std::string, uint32_t> numberOf_;
  std::vector<const std::string*> addressOf_;  // the keys of numberOf_, by number
  std::string firstPage_;  // GBK path
  struct Pending {
    std::string address;
    int pageDepth;
  };
  std::vector<Pending> pending_;
  std::unordered_set<std::string> queued_;
  bool stopped_ = false;
  size_t handedOut_ = 0;
  std::atomic<int> pagesWaiting_{0};
  bool dispatcherRunning_ = false;
  bool finished_ = false;
};

// The run in progress, null outside a mirror run.
std::shared_ptr<MirrorRun> CurrentMirrorRun();
void BeginMirrorRun(const std::string& saveRoot);
// Ends the current run and gives it to the caller, null when there was none.
std::shared_ptr<MirrorRun> TakeMirrorRun();

}  // namespace zanbo::mirror
