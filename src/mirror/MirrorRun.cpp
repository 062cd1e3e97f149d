/*
 * Holds the state of one mirror run behind a single mutex: the addresses claimed for fetching, the
 * unique relative path each address got, which files are whole, the saved documents with their
 * numbered links, and a first-in-first-out queue of pages and resources that one dispatcher at a
 * time drains. Fetch threads call ClaimFetch, AssignPath, MarkSaved and AddDocument as they save.
 * NumberAddresses turns link targets into indices of addressOf_. Finish runs once: it copies the
 * documents and a number-to-path table out under the lock, then rewrites the documents on up to
 * four threads without holding it.
 */
#include "mirror/MirrorRun.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <thread>

#include "crawl/SaveLayout.h"
#include "mirror/LinkRewriter.h"
#include "mirror/MirrorAddress.h"
#include "mirror/MirrorPath.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"

namespace zanbo::mirror {
namespace {

// Guards only g_current; callers get their own shared_ptr copy, so clearing g_current does not
// free a run that a thread still holds.
std::mutex g_currentMutex;
std::shared_ptr<MirrorRun> g_current;

// name.ext -> name~hash.ext, the hash of the address and the attempt.
std::string Disambiguated(const std::string& relative, const std::string& address, int attempt) {
  // The attempt is folded in after the address, so each retry gives the same address a different
  // mark.
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : address) hash = (hash ^ c) * 16777619u;
  hash = (hash ^ static_cast<uint32_t>(attempt)) * 16777619u;
  char mark[16];
  std::snprintf(mark, sizeof mark, "~%08x", hash);
  // The mark goes before the extension of the last component only: "h/s.css" gives
  // "h/s~<hash>.css", while "h/a.b/c" and "h/.x" get the mark at the end, because their dot is in
  // a folder or starts the name.
  size_t slash = relative.rfind('/');
  size_t dot = relative.rfind('.');
  if (dot == std::string::npos || dot < slash + 2) dot = relative.size();
  return relative.substr(0, dot) + mark + relative.substr(dot);
}

// Rewrites and checks every document. They are independent: a few threads share them, each
// with its own tally, and the broken links are then put back in document order. The ones
// with the most links go first, so no thread is left with a big one at the end.
OfflineFigures RewriteAll(const std::vector<SavedDocument>& documents, const LinkTargets& targets,
                          std::vector<BrokenLink>* broken) {
  std::vector<size_t> order(documents.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Largest link count first; the stable sort keeps document order among ties.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return documents[a].links.size() > documents[b].links.size();
  });
  // Indexed by original document position, so each thread writes only its own slots, and
  // concatenating them at the end restores document order whichever thread took which document.
  std::vector<std::vector<BrokenLink>> brokenOf(documents.size());
  // One worker per 32 documents, rounded up, capped by the core count and 4, and at least 1
  // (hardware_concurrency may report 0). For example, 100 documents give 4 workers on four or more
  // cores, and 10 documents give 1.
  const size_t workers = std::clamp<size_t>(
      std::min<size_t>(std::thread::hardware_concurrency(), (documents.size() + 31) / 32), 1, 4);
  std::vector<OfflineTally> tallies(workers);
  std::atomic<size_t> next{0};
  auto rewrite = [&](OfflineTally& tally) {
    // The atomic post-increment hands each index to exactly one thread.
    for (size_t k; (k = next++) < order.size();) {
      RewriteDocument(documents[order[k]], targets, tally);
      // Takes this document's broken links out of the tally and leaves the slot's empty vector in
      // its place, so the next document starts with an empty list.
      brokenOf[order[k]].swap(tally.broken());
    }
  };
  {
    // jthread joins when it is destroyed at the closing brace, so every helper has finished before
    // the tallies are summed.
    std::vector<std::jthread> helpers;
    try {
      // Helpers started before a failure keep running; tallies of unstarted workers stay zero, and
      // their share is taken through the shared counter.
      for (size_t w = 1; w < workers; ++w) helpers.emplace_back(rewrite, std::ref(tallies[w]));
    } catch (const std::system_error&) {
      // No more threads to be had: this one does the rest.
    }
    // This thread is worker 0.
    rewrite(tallies[0]);
  }
  OfflineFigures figures;
  for (const OfflineTally& tally : tallies) {
    figures.pages += tally.figures().pages;
    figures.links += tally.figures().links;
    figures.broken += tally.figures().broken;
  }
  for (std::vector<BrokenLink>& links : brokenOf)
    std::move(links.begin(), links.end(), std::back_inserter(*broken));
  return figures;
}

}  // namespace

bool MirrorRun::ClaimFetch(const std::string& address) {
  std::lock_guard lock(mutex_);
  // insert reports false for a duplicate, so only the first caller gets true.
  return fetched_.insert(address).second;
}

// A path clashes with a used file or folder of the same name, or with any file that would have to
// be one of its folders. For example, with file "h/a" taken, "h/a/b" clashes. The caller holds
// mutex_.
bool MirrorRun::ConflictsLocked(const std::string& relative) const {
  if (files_.count(relative) || folders_.count(relative)) return true;
  for (size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1))
    if (files_.count(relative.substr(0, slash))) return true;
  return false;
}

std::string MirrorRun::AssignPath(const std::string& address, bool html) {
  // Computed before taking the lock; an address that already has a path ignores it.
  std::string relative = MirrorPathOf(address, html);
  if (relative.empty()) return "";
  std::lock_guard lock(mutex_);
  if (auto known = pathOf_.find(address); known != pathOf_.end())
    return saveRoot_ + "/" + known->second;
  // Each retry starts again from the plain path, so marks never pile up.
  for (int attempt = 0; ConflictsLocked(relative); ++attempt)
    relative = Disambiguated(MirrorPathOf(address, html), address, attempt);
  files_.insert(relative);
  // Records every ancestor folder: "h/d/x.html" adds "h" and "h/d", so a later file named "h/d"
  // clashes.
  for (size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1))
    folders_.insert(relative.substr(0, slash));
  pathOf_[address] = relative;
  return saveRoot_ + "/" + relative;
}

std::string MirrorRun::TextPathOf(const std::string& address) {
  // Also assigns the page's path if none was assigned yet.
  std::string page = AssignPath(address, true);
  if (page.empty()) return "";
  // The substring starts with "/", giving root/textfolder/host/.../name.html.txt.
  return saveRoot_ + "/" + MirrorTextFolder() + page.substr(saveRoot_.size()) + ".txt";
}

void MirrorRun::MarkSaved(const std::string& address) {
  std::lock_guard lock(mutex_);
  saved_.insert(address);
}

void MirrorRun::AddRedirect(const std::string& target, const std::string& address) {
  std::lock_guard lock(mutex_);
  auto path = pathOf_.find(address);
  // A target already claimed keeps its own path. Otherwise the target is now claimed, and it is
  // marked whole only if the address already was.
  if (target == address || path == pathOf_.end() || !fetched_.insert(target).second) return;
  pathOf_[target] = path->second;
  if (saved_.count(address)) saved_.insert(target);
}

void MirrorRun::AddDocument(SavedDocument document) {
  std::lock_guard lock(mutex_);
  // Only a page, never a stylesheet, sets the report's location.
  if (firstPage_.empty() && document.page) firstPage_ = document.path;
  documents_.push_back(std::move(document));
}

std::vector<uint32_t> MirrorRun::NumberAddresses(const std::vector<std::string>& addresses) {
  std::vector<uint32_t> numbers;
  numbers.reserve(addresses.size());
  std::lock_guard lock(mutex_);
  for (const std::string& address : addresses) {
    // Numbers follow first appearance: with 5 numbered, ["x","y","x"] gives [5,6,5]. Pointers to
    // unordered_map keys stay valid across rehashing.
    auto [entry, added] = numberOf_.try_emplace(address, static_cast<uint32_t>(addressOf_.size()));
    if (added) addressOf_.push_back(&entry->first);
    numbers.push_back(entry->second);
  }
  return numbers;
}

void MirrorRun::QueueResources(const std::vector<std::string>& addresses) {
  // Depth -1 marks a resource.
  QueuePages(addresses, -1);
}

void MirrorRun::QueuePages(const std::vector<std::string>& addresses, int depth) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  for (const std::string& address : addresses)
    if (!fetched_.count(address) && queued_.insert(address).second) {
      pending_.push_back({address, depth});
      if (depth >= 0) ++pagesWaiting_;
    }
}

bool MirrorRun::ClaimDispatcher() {
  std::lock_guard lock(mutex_);
  // On true the caller must drain with NextQueued, which clears the flag when it returns false.
  if (stopped_ || dispatcherRunning_ || handedOut_ >= pending_.size()) return false;
  dispatcherRunning_ = true;
  return true;
}

bool MirrorRun::NextQueued(std::string* address, int* pageDepth) {
  std::lock_guard lock(mutex_);
  if (stopped_ || handedOut_ >= pending_.size()) {
    dispatcherRunning_ = false;
    return false;
  }
  // pending_ is never shrunk; handedOut_ is the read index into it.
  const Pending& next = pending_[handedOut_++];
  if (next.pageDepth >= 0) --pagesWaiting_;
  *address = next.address;
  *pageDepth = next.pageDepth;
  return true;
}

void MirrorRun::StopQueueing() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

void MirrorRun::ReleaseDispatcher() {
  std::lock_guard lock(mutex_);
  // For a dispatcher that ends before NextQueued returned false.
  dispatcherRunning_ = false;
}

std::optional<OfflineFigures> MirrorRun::Finish() {
  std::vector<SavedDocument> documents;
  LinkTargets targets;
  std::string firstPage;
  {
    std::lock_guard lock(mutex_);
    // finished_ makes every later call return nothing.
    if (finished_) return std::nullopt;
    finished_ = true;
    documents.swap(documents_);
    firstPage = firstPage_;
    // A file that a thread abandoned by a stop finishes after this keeps its live links.
    targets.addresses.reserve(addressOf_.size());
    for (const std::string* address : addressOf_) targets.addresses.push_back(*address);
    // Numbers whose address is not whole keep an empty path.
    targets.savedPaths.resize(addressOf_.size());
    for (const std::string& address : saved_)
      if (auto number = numberOf_.find(address); number != numberOf_.end())
        targets.savedPaths[number->second] = saveRoot_ + "/" + pathOf_.at(address);
  }
  std::vector<BrokenLink> broken;
  // Runs outside the lock on the snapshot, so threads still working do not block.
  OfflineFigures figures = RewriteAll(documents, targets, &broken);

  if (!firstPage.empty()) {
    // The host folder is the first component below the save folder.
    size_t hostEnd = firstPage.find('/', saveRoot_.size() + 1);
    std::string report = firstPage.substr(0, hostEnd) + "/" + Gbk("离线检查.txt");
    // For people, in UTF-8; a link keeps the bytes its page wrote.
    std::string text = GbkToUtf8(OfflineCheckLine(figures)) + "\n";
    for (const BrokenLink& link : broken)
      text += GbkToUtf8(link.document) + "\t" + link.link + "\t" + GbkToUtf8(link.why) + "\n";
    // Written only when at least one page was saved.
    WriteWholeFile(report, text);
  }
  return figures;
}

std::shared_ptr<MirrorRun> CurrentMirrorRun() {
  std::lock_guard lock(g_currentMutex);
  return g_current;
}

void BeginMirrorRun(const std::string& saveRoot) {
  std::lock_guard lock(g_currentMutex);
  g_current = std::make_shared<MirrorRun>(saveRoot);
}

std::shared_ptr<MirrorRun> TakeMirrorRun() {
  std::lock_guard lock(g_currentMutex);
  // Leaves g_current null, so later CurrentMirrorRun calls return null.
  return std::move(g_current);
}

}  // namespace zanbo::mirror
