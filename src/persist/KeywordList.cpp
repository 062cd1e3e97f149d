/*
 * Reads and writes keyword list files: two flag bytes, then ETX-ended keywords read through an
 * EtxEntryReader from offset 2.
 */
#include "persist/KeywordList.h"

#include "crawl/CrawlState.h"
#include "persist/EtxEntryReader.h"
#include "platform/TextFile.h"

namespace zanbo {

KeywordListFile ReadKeywordList(std::string_view gbkPath) {
  KeywordListFile result;
  {
    File file(gbkPath, File::Mode::Read, false);
    if (!file.IsOpen()) return result;
    char flags[2];
    if (file.Read(flags, 2) != 2) {
      result.found = KeywordListFound::TooShort;
      return result;
    }
    result.found = KeywordListFound::Loaded;
    // Any byte other than '1' reads as off.
    result.list.enabled = flags[0] == '1';
    result.list.ignoreCase = flags[1] == '1';
  }
  EtxEntryReader reader(gbkPath, kKeywordWindow, 2);
  EtxEntryReader::Step step;
  while ((step = reader.Next()) == EtxEntryReader::Step::Entry)
    result.list.keywords.push_back(reader.entry());
  result.damaged = step == EtxEntryReader::Step::Unterminated;
  return result;
}

bool WriteKeywordList(std::string_view gbkPath, const KeywordList& list) {
  std::string data;
  data += list.enabled ? '1' : '0';
  data += list.ignoreCase ? '1' : '0';
  for (const std::string& keyword : list.keywords) {
    // Dropping these keeps the written file readable: each kept keyword plus its ETX fits the
    // 256-byte window.
    if (keyword.size() >= kKeywordWindow || keyword.find(ETX) != std::string::npos) continue;
    data += keyword;
    data += ETX;
  }
  return ReplaceFileAtomically(gbkPath, data);
}

}  // namespace zanbo
