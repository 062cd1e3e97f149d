/*
 * Turns zanbo-cli's argument list into a ParsedCommandLine without opening any file or exiting.
 * Plain arguments, a lone "-", empty ones and everything after "--" are addresses. Whole-word
 * switches set a flag through the Switches map. Options that take a value are looked up in the
 * ValueOptions table, where each entry's parser writes straight into CliOptions and its problem
 * text becomes the error. Help and version stop parsing at once, and the first bad argument
 * returns BadUsage; the caller then reads any -i list with ReadAddressList.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>

#include "platform/Gbk.h"

namespace zanbo::cli {
namespace {

// Order matches the indices of CliOptions::kinds, so a name's position here is the slot ParseKinds
// sets.
constexpr const char* kKindNames[6] = {"page", "text", "picture", "music", "flash", "video"};
constexpr size_t kMaxKeywords = 8;     // only the first 8 of a list take part
constexpr size_t kKeywordLimit = 255;  // GBK bytes, as the list files hold them
// 3600 s becomes 3,600,000 ms in ParseWait, well within int.
constexpr double kMaxWaitSeconds = 3600;
constexpr int kMaxTimeoutSeconds = 3600;

// A whole decimal number within [low, high], nothing else.
bool ParseInt(const std::string& text, int low, int high, int& out) {
  // At most nine digits, so atoi cannot overflow before the range check: 999999999 still fits in
  // int.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  int value = std::atoi(text.c_str());
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// The listed names replace the defaults as a set, e.g. "page,video" gives {1,0,0,0,0,1}.
// Duplicates are harmless, but an empty name such as a trailing comma in "page," fails.
bool ParseKinds(const std::string& list, int kinds[6]) {
  int chosen[6] = {};
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    // When no comma is left, the length npos takes the rest of the string.
    std::string name = list.substr(start, comma == std::string::npos ? comma : comma - start);
    int k = 0;
    while (k < 6 && name != kKindNames[k]) ++k;
    if (k == 6) return false;
    chosen[k] = 1;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Copied only once every name has matched, so a rejected list leaves the defaults untouched.
  std::copy(chosen, chosen + 6, kinds);
  return true;
}

// The size limit is counted in GBK bytes because the list files store GBK, yet the word is kept in
// UTF-8. A ninth word fails like an oversized one.
bool ParseKeyword(const std::string& word, std::vector<std::string>& list) {
  std::string gbk = Utf8ToGbk(word);
  if (gbk.empty() || gbk.size() > kKeywordLimit || gbk.find('\x03') != std::string::npos ||
      list.size() >= kMaxKeywords)
    return false;
  list.push_back(word);
  return true;
}

bool ParseWait(const std::string& text, int& waitMs) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // strtod takes decimals, e.g. "1.5" becomes 1500 ms. errno catches overflow, *end rejects
  // trailing text, and the negated range test also rejects NaN.
  double seconds = std::strtod(text.c_str(), &end);
  if (errno || *end || !(seconds >= 0 && seconds <= kMaxWaitSeconds)) return false;
  waitMs = static_cast<int>(std::lround(seconds * 1000));
  return true;
}

// A network call this old is given up; 0 never (as Wget's -T 0).
bool ParseTimeout(const std::string& text, int& seconds) {
  if (!ParseInt(text, 0, kMaxTimeoutSeconds, seconds)) return false;
  // 0 is stored as INT_MAX to mean "never give up".
  if (seconds == 0) seconds = std::numeric_limits<int>::max();
  return true;
}

// Sent as a header line: no control byte may end it early.
bool ParseUserAgent(const std::string& text, std::string& agent) {
  // Bytes are compared as unsigned, so UTF-8 bytes of 0x80 and above pass; only C0 controls and
  // DEL are refused.
  if (text.empty() ||
      std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
    return false;
  agent = text;
  return true;
}

using ValueParser = std::function<bool(const std::string&, CliOptions&)>;

struct ValueOption {
  std::vector<std::string> names;  // the short letter (if any) first, then the long names
  ValueParser parse;
  // ParseCommandLine appends the offending value to this text to form the one-line error.
  const char* problem;  // UTF-8, followed by the value given
};

// Every size bound shares the range 0..999, where 0 means no bound.
ValueParser Bound(int CliOptions::*field) {
  return [field](const std::string& v, CliOptions& o) { return ParseInt(v, 0, 999, o.*field); };
}

// The field is set even when the value is empty, but the parse then fails and the whole command
// line is rejected.
ValueParser Text(std::string CliOptions::*field) {
  return [field](const std::string& v, CliOptions& o) {
    o.*field = v;
    return !v.empty();
  };
}

// The letters follow Wget's wherever the meaning is the same; the long names of earlier
// versions stay.
const std::vector<ValueOption>& ValueOptions() {
  // Built once on first use. ValueOptionNamed scans it in order and matches any of an entry's
  // names.
  static const std::vector<ValueOption> options = {
      {{"-l", "--level", "--depth"},
       [](const std::string& v, CliOptions& o) {
         // "inf" and "all" are spellings of kUnlimitedDepth; "10" reaches the same value through
         // ParseInt.
         if (v == "inf" || v == "all") {
           o.depthIndex = kUnlimitedDepth;
           return true;
         }
         return ParseInt(v, 0, kUnlimitedDepth, o.depthIndex);
       },
       "深度应为 0 到 10 或 inf："},
      {{"--kinds"},
       [](const std::string& v, CliOptions& o) { return ParseKinds(v, o.kinds); },
       "种类应取自 page,text,picture,music,flash,video："},
      {{"-P", "--directory-prefix", "--output"},
       Text(&CliOptions::saveFolder),
       "保存目录不能为空："},
      {{"-j", "--jobs"},
       [](const std::string& v, CliOptions& o) { return ParseInt(v, 1, 7, o.threadCount); },
       "下载速度应为 1 到 7："},
      {{"--picture-min"}, Bound(&CliOptions::picMinKb), "大小限制应为 0 到 999："},
      {{"--picture-max"}, Bound(&CliOptions::picMaxKb), "大小限制应为 0 到 999："},
      {{"--music-min"}, Bound(&CliOptions::musicMinMb), "大小限制应为 0 到 999："},
      {{"--music-max"}, Bound(&CliOptions::musicMaxMb), "大小限制应为 0 到 999："},
      {{"--video-min"}, Bound(&CliOptions::videoMinMb), "大小限制应为 0 到 999："},
      {{"--video-max"}, Bound(&CliOptions::videoMaxMb), "大小限制应为 0 到 999："},
      {{"--filter"},
       [](const std::string& v, CliOptions& o) { return ParseKeyword(v, o.filterWords); },
       "过滤关键词最多 8 个，每个 1 到 255 字节："},
      {{"--allow"},
       [](const std::string& v, CliOptions& o) { return ParseKeyword(v, o.allowWords); },
       "允许关键词最多 8 个，每个 1 到 255 字节："},
      {{"-i", "--input-file", "--list"}, Text(&CliOptions::listFile), "网址列表文件不能为空："},
      {{"-w", "--wait"},
       [](const std::string& v, CliOptions& o) { return ParseWait(v, o.waitMs); },
       "等待秒数应为 0 到 3600："},
      {{"-T", "--timeout"},
       [](const std::string& v, CliOptions& o) { return ParseTimeout(v, o.timeoutSeconds); },
       "超时秒数应为 0 到 3600 的整数："},
      {{"-U", "--user-agent"},
       [](const std::string& v, CliOptions& o) { return ParseUserAgent(v, o.userAgent); },
       "用户代理不能为空，也不能含控制字符："},
  };
  return options;
}

// Switches match the whole argument only, so "-vq" is not split. It falls through as "-v" with
// value "q", and since "-v" names no value option it is reported as unknown.
const std::map<std::string, std::function<void(CliOptions&)>>& Switches() {
  static const std::map<std::string, std::function<void(CliOptions&)>> switches = {
      {"--by-type", [](CliOptions& o) { o.byType = true; }},
      {"--mirror", [](CliOptions& o) { o.mirror = true; }},
      {"--filter-ignore-case", [](CliOptions& o) { o.filterIgnoreCase = true; }},
      {"--allow-ignore-case", [](CliOptions& o) { o.allowIgnoreCase = true; }},
      {"--no-check-certificate", [](CliOptions& o) { o.checkCertificate = false; }},
      {"--verbose", [](CliOptions& o) { o.verbose = true; }},
      {"-v", [](CliOptions& o) { o.verbose = true; }},
      {"--quiet", [](CliOptions& o) { o.quiet = true; }},
      {"-q", [](CliOptions& o) { o.quiet = true; }},
      {"--json", [](CliOptions& o) { o.json = true; }},
  };
  return switches;
}

// Letters that earlier versions gave another meaning than Wget's: refused, so that a script
// written for either never silently does something else.
const std::map<std::string, const char*>& RetiredLetters() {
  // Matched on the first two characters in ParseCommandLine, so "-d3" is refused just like "-d".
  static const std::map<std::string, const char*> letters = {
      {"-d", "链接深度请用 -l（--level）"},
      {"-k", "下载种类请用 --kinds"},
      {"-o", "保存目录请用 -P（--directory-prefix）"},
  };
  return letters;
}

const ValueOption* ValueOptionNamed(const std::string& name) {
  for (const ValueOption& option : ValueOptions())
    if (std::find(option.names.begin(), option.names.end(), name) != option.names.end())
      return &option;
  return nullptr;
}

}  // namespace

// Later occurrences overwrite scalar fields, while --filter and --allow accumulate up to their
// limit.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  // Returning a copy of result from here ends parsing at the first problem.
  auto bad = [&result](const std::string& error) {
    result.action = ParsedCommandLine::Action::BadUsage;
    result.error = error;
    return result;
  };
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      result.options.addresses.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      result.action = ParsedCommandLine::Action::Help;
      return result;
    }
    if (arg == "-V" || arg == "--version") {
      result.action = ParsedCommandLine::Action::Version;
      return result;
    }
    if (auto sw = Switches().find(arg); sw != Switches().end()) {
      sw->second(result.options);
      continue;
    }
    // Only short forms are checked for retired letters; long names never start with one of them.
    if (arg.rfind("--", 0) != 0) {
      if (auto retired = RetiredLetters().find(arg.substr(0, 2)); retired != RetiredLetters().end())
        return bad("选项 " + retired->first + " 已不再使用：" + retired->second);
    }
    // "--name=value", "--name value", "-x value" or "-xvalue".
    std::string name = arg, value;
    bool hasValue = false;
    // "--level=3" splits at the first '=', and "--kinds=" gives an empty value that its parser
    // refuses. A bare "--level" takes the next argument instead.
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);
      value = arg.substr(2);
      hasValue = true;
    }
    const ValueOption* option = ValueOptionNamed(name);
    if (!option) return bad("未知选项：" + arg);
    if (!hasValue) {
      if (i + 1 >= args.size()) return bad("选项缺少值：" + arg);
      // The next argument is taken whatever it looks like, so "-P -q" saves into a folder named
      // "-q".
      value = args[++i];
    }
    if (!option->parse(value, result.options)) return bad(option->problem + value);
  }
  // A list file counts as a source of addresses here, because its contents are only read later by
  // the caller.
  if (result.options.addresses.empty() && result.options.listFile.empty()) return bad("缺少网址");
  return result;
}

// Appends to out, so addresses already typed keep their place ahead of the list's. Carriage
// returns are removed anywhere in a line, spaces and tabs are trimmed at both ends, and blank
// lines are skipped.
bool ReadAddressList(const std::string& nativePath, std::vector<std::string>& out) {
  std::ifstream file;
  if (nativePath != "-") {
    file.open(nativePath, std::ios::binary);
    if (!file) return false;
  }
  std::istream& in = nativePath == "-" ? std::cin : file;
  for (std::string line; std::getline(in, line);) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    size_t last = line.find_last_not_of(" \t");
    out.push_back(line.substr(first, last - first + 1));
  }
  // Reaching end of file sets failbit, which is the normal end, so only badbit reports a read
  // failure.
  return !in.bad();
}

// The defaults stated in this text (depth 0, jobs 7, timeout 16, all kinds) match the initial
// values of CliOptions.
std::string UsageText() {
  return R"(用法：zanbo-cli [选项] 网址...
按网址下载网站：网页、文本、图片、音乐、Flash 和视频，与窗口程序的“开始”相同。
一个网址从该网页开始下载；多个网址（或 -i 文件）为批量下载，每个网址下载一层。
选项的字母与 wget 相同之处含义也相同。

  -l, --level N|inf            链接深度 0 到 10，inf（或 10）为不限；默认 0
      --kinds 种类,...         下载的种类，取自 page,text,picture,music,
                               flash,video；默认全部
  -P, --directory-prefix 目录  保存目录；默认当前目录
      --by-type                按类型分类保存（默认按网站保存）
      --mirror                 按网站目录保存：每个主机一个文件夹，保留网址的
                               目录，结束时把链接改为本地文件，可离线浏览，
                               并做离线检查
  -i, --input-file 文件        从文件读取网址，每行一个（批量下载）；
                               - 为标准输入
  -j, --jobs N                 下载速度：同时下载的文件数 1 到 7；默认 7
  -w, --wait 秒数              两个网页之间等待的秒数；默认 0
  -T, --timeout 秒数           网络操作超过这么多秒即放弃；默认 16，0 为不限
  -U, --user-agent 文字        发送的浏览器标识（User-Agent）
      --no-check-certificate   不检查 HTTPS 网站的证书
      --picture-min KB         图片最小（KB），0 为不限；--picture-max 为最大
      --music-min MB           音乐最小（MB），0 为不限；--music-max 为最大
      --video-min MB           视频和 Flash 最小（MB），0 为不限；--video-max
                               为最大
      --filter 关键词          含此关键词的网址不下载（可重复，最多 8 个）
      --filter-ignore-case     过滤关键词不区分大小写
      --allow 关键词           只下载含这些关键词之一的网址（可重复，最多 8 个）
      --allow-ignore-case      允许关键词不区分大小写
  -q, --quiet                  不显示进度、摘要和记录行，只显示错误
  -v, --verbose                显示下载记录和保存记录的每一行
      --json                   结束时在标准输出写一个 JSON 摘要
  -h, --help                   显示本帮助
  -V, --version                显示版本

早先版本的 -d、-k、-o 不再使用：请用 -l、--kinds、-P。

退出状态：0 全部下载完成；1 有文件未能下载；2 用法错误；3 什么也没有下载
（起始网页被拒绝或被过滤），或保存目录无法写入（磁盘已满、只读、没有权限）；
4 网络故障（找不到主机、连接被拒绝、超时、证书不受信任）；8 服务器回答错误
（HTTP 状态 400 以上）；130 被 Ctrl-C 停止。几种故障同时出现时取最小的数字。
每个失败的网页或文件都在标准错误输出上写明原因。
)";
}

}  // namespace zanbo::cli
