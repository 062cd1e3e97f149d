/*
 * Tests the command-line front end in two ways: its parsing functions are called in-process, and
 * the built program runs as a child through CliProcess against the local site from AddSite. The
 * CliRunTest fixture gives each run its own save folder and points HOME, XDG_DATA_HOME and TMPDIR
 * into the temporary directory, so ExpectPlainOutputAndNoTrace can check that a run leaves nothing
 * there. Runs are judged by exit status, messages on stdout and stderr, the saved files and the
 * server's request counts. One test compares the window's job logic with the program, file by
 * file, through Tree.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#include "CliProcess.h"
#include "cli/CliOptions.h"
#include "crawl/CrawlState.h"
#include "jobs/JobController.h"
#include "persist/WindowState.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Thread.h"
#include "support/CrawlFixture.h"
#include "support/CrawlJob.h"
#include "support/FakeWindow.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace zanbo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cli::ParsedCommandLine;
using Action = ParsedCommandLine::Action;

// Table-driven: depth, kinds and threads are checked only for Run cases, against defaults of all
// six kinds on and 7 threads. "-l inf" and "--depth all" both give index 10, while 11 is refused;
// "-j" accepts 1 but not 0 or 8; "--help" wins over a bad "-j 9" after it; after "--", "-d" is an
// address.
TEST(CliArguments, ParseAsTheWindowsBoxesAllow) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    int depth = 0;
    std::vector<int> kinds = {1, 1, 1, 1, 1, 1};
    int threads = 7;
  } cases[] = {
      {{"-l", "0", "u"}, Action::Run, 0},
      {{"-l", "10", "u"}, Action::Run, 10},
      {{"-l", "11", "u"}, Action::BadUsage},
      {{"-l", "inf", "u"}, Action::Run, 10},
      {{"--level=3", "u"}, Action::Run, 3},
      {{"--depth", "all", "u"}, Action::Run, 10},
      {{"-l2", "u"}, Action::Run, 2},
      {{"-l", "-1", "u"}, Action::BadUsage},
      {{"-l"}, Action::BadUsage},
      {{"--kinds", "picture,page", "u"}, Action::Run, 0, {1, 0, 1, 0, 0, 0}},
      {{"--kinds=text", "u"}, Action::Run, 0, {0, 1, 0, 0, 0, 0}},
      {{"--kinds", "page,movie", "u"}, Action::BadUsage},
      {{"--kinds", "", "u"}, Action::BadUsage},
      {{"-j", "0", "u"}, Action::BadUsage},
      {{"-j", "8", "u"}, Action::BadUsage},
      {{"-j", "1", "u"}, Action::Run, 0, {1, 1, 1, 1, 1, 1}, 1},
      {{"--picture-max", "1000", "u"}, Action::BadUsage},
      {{"-w", "-1", "u"}, Action::BadUsage},
      {{"-T", "1.5", "u"}, Action::BadUsage},
      {{"-T", "3601", "u"}, Action::BadUsage},
      {{"-U", "", "u"}, Action::BadUsage},
      {{"-U", "a\r\nX-Evil: 1", "u"}, Action::BadUsage},
      {{"--bogus", "u"}, Action::BadUsage},
      {{}, Action::BadUsage},
      {{"-v", "--json"}, Action::BadUsage},
      {{"--help", "-j", "9"}, Action::Help},
      {{"-V"}, Action::Version},
      {{"--", "-d"}, Action::Run},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The joined arguments label each failure message.
    for (const std::string& a : c.args) shown += a + " ";
    ParsedCommandLine parsed = cli::ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, c.action) << shown << parsed.error;
    // Every refusal must carry a reason.
    if (parsed.action == Action::BadUsage) {
      EXPECT_FALSE(parsed.error.empty()) << shown;
    }
    // Help, Version and refused command lines carry no options worth checking.
    if (c.action != Action::Run) continue;
    EXPECT_EQ(parsed.options.depthIndex, c.depth) << shown;
    // kinds is a six-entry array, compared as a vector.
    EXPECT_EQ(std::vector<int>(parsed.options.kinds, parsed.options.kinds + 6), c.kinds) << shown;
    EXPECT_EQ(parsed.options.threadCount, c.threads) << shown;
  }
}

// The letters of earlier versions meant what Wget's mean otherwise: a script must learn
// the new letter instead of silently doing something else.
TEST(CliArguments, RetiredLettersAreRefusedNamingTheirSuccessor) {
  // Each retired letter, joined to its value or not, and even after the address, must be refused
  // with an error that names its successor.
  struct Case {
    std::vector<std::string> args;
    const char* successor;
  } cases[] = {
      {{"-d", "2", "u"}, "-l"},
      {{"-d2", "u"}, "-l"},
      {{"-k", "page", "u"}, "--kinds"},
      {{"-o", "out", "u"}, "-P"},
      {{"u", "-oout"}, "-P"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = cli::ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, Action::BadUsage) << c.args[0];
    EXPECT_NE(parsed.error.find(c.successor), std::string::npos) << parsed.error;
  }
}

// Addresses stay in order around the options, repeated --filter values pile up, and "--wait 0.5"
// becomes 500 ms; without -T the time-out is 16 s.
TEST(CliArguments, KeepValuesAndAddressesInOrder) {
  ParsedCommandLine parsed = cli::ParseCommandLine(
      {"http://a/", "--wait", "0.5", "--filter", "广告", "--filter", "ad", "--filter-ignore-case",
       "-P", "out", "--by-type", "--video-max", "20", "b.com"});
  ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
  const cli::CliOptions& o = parsed.options;
  EXPECT_EQ(o.addresses, (std::vector<std::string>{"http://a/", "b.com"}));
  EXPECT_EQ(o.waitMs, 500);
  EXPECT_EQ(o.filterWords, (std::vector<std::string>{"广告", "ad"}));
  EXPECT_TRUE(o.filterIgnoreCase);
  EXPECT_EQ(o.saveFolder, "out");
  EXPECT_TRUE(o.byType);
  EXPECT_EQ(o.videoMaxMb, 20);
  EXPECT_EQ(o.timeoutSeconds, 16) << "the watchdog's own";
  EXPECT_TRUE(o.checkCertificate);
  EXPECT_FALSE(o.quiet);

  parsed = cli::ParseCommandLine({"-w2", "-T", "30", "-U", "Wget/1.21", "--no-check-certificate",
                                  "-q", "-i", "-", "--output", "kept"});
  ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
  // "-w2" is seconds: 2000 ms.
  EXPECT_EQ(parsed.options.waitMs, 2000);
  EXPECT_EQ(parsed.options.timeoutSeconds, 30);
  EXPECT_EQ(parsed.options.userAgent, "Wget/1.21");
  EXPECT_FALSE(parsed.options.checkCertificate);
  EXPECT_TRUE(parsed.options.quiet);
  EXPECT_EQ(parsed.options.listFile, "-");
  EXPECT_EQ(parsed.options.saveFolder, "kept") << "the earlier long names stay";
  // A time-out of 0 becomes the largest int.
  EXPECT_EQ(cli::ParseCommandLine({"-T", "0", "u"}).options.timeoutSeconds,
            std::numeric_limits<int>::max())
      << "0: never given up";

  std::vector<std::string> nine = {"u"};
  // Nine --allow pairs, one more than the eight the parser takes.
  for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {"--allow", "w" + std::to_string(i)});
  EXPECT_EQ(cli::ParseCommandLine(nine).action, Action::BadUsage) << "only 8 keywords count";
}

TEST(CliArguments, AnAddressListOfDashIsStandardInput) {
  std::istringstream typed("http://a/\r\n\n  http://b/ \n");
  // std::cin is given back before the checks, so a failing expectation cannot leave it redirected.
  std::streambuf* saved = std::cin.rdbuf(typed.rdbuf());
  std::vector<std::string> addresses;
  const bool read = cli::ReadAddressList("-", addresses);
  std::cin.rdbuf(saved);
  EXPECT_TRUE(read);
  // The CR LF, the blank line and the surrounding spaces are gone.
  EXPECT_EQ(addresses, (std::vector<std::string>{"http://a/", "http://b/"}));
}

test::Response Page(const std::string& body) {
  return {.contentType = "text/html; charset=gb2312",
          .body = "<html><body>" + body + "</body></html>"};
}

test::Response Resource(const std::string& type, const std::string& body) {
  return {.contentType = type, .body = body};
}

// A small GBK site: the start page links a page with a stylesheet (and its pictures), a text
// page and a page one level further; pictures and a flash file on the way.
void AddSite(test::TestServer& server) {
  // Depth counts from here: "/" links a.htm and t.php, a.htm links deep/d.htm, so a depth of 2
  // reaches four pages; logo.gif and p.jpg are each linked from two pages.
  server.Add("/", Page(Gbk("<p>首页</p><a href=\"/a.htm\">A</a> <a href='t.php?id=1'>T</a>"
                           "<img src=\"/img/logo.gif\"><img src=\"img/p.jpg\">")));
  server.Add("/a.htm", Page("<link href=\"s.css\" rel=stylesheet><a href=\"deep/d.htm\">D</a>"
                            "<embed src=\"f.swf\"><img src=\"/img/logo.gif\">"));
  server.Add("/t.php?id=1", Page(Gbk("文本<br>第二行&nbsp;x")));
  server.Add("/deep/d.htm", Page("<img src=\"../img/p.jpg\">"));
  server.Add("/s.css",
             Resource("text/css", "body{background:url(img/bg.png)} h1{background:url(h.gif)}"));
  server.Add("/img/logo.gif", Resource("image/gif", "GIF89a" + std::string(300, 'g')));
  server.Add("/img/p.jpg", Resource("image/jpeg", std::string(150000, 'j')));
  server.Add("/img/bg.png", Resource("image/png", "\x89PNG" + std::string(80, 'p')));
  server.Add("/h.gif", Resource("image/gif", "GIF89a" + std::string(90, 'h')));
  server.Add("/f.swf", Resource("application/x-shockwave-flash", "FWS" + std::string(60, 's')));
}

// The first file called name under root, or "".
// The first file under root whose name passes the test, or "".
template <typename NameTest>
std::string FindFileWhere(const std::string& root, NameTest test) {
  // The error_code form turns a missing root into "" instead of an exception, and the loop ends at
  // the first error.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (test(it->path().filename().string())) return it->path().string();
  return "";
}

std::string FindFile(const std::string& root, const std::string& name) {
  return FindFileWhere(root, [&](const std::string& file) { return file == name; });
}

// An address on a port where nothing listens any more.
std::string RefusedUrl() {
  // The server is destroyed on return, so its port no longer listens and a request there is
  // refused.
  test::TestServer gone;
  return gone.Url("/");
}

// Every file under root, by relative path. Record files are compared as sets of lines, with
// the save folder, the time lines and the elapsed time left out: they are the only parts a
// second run may change.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> files;
  // The record names are GBK bytes, so each file name is converted the same way before comparing.
  const std::string records[] = {Gbk("下载记录.txt"), Gbk("保存记录.txt")};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string name = Utf8ToGbk(entry.path().filename().string());
    if (std::find(std::begin(records), std::end(records), name) != std::end(records)) {
      std::vector<std::string> lines;
      std::istringstream text(bytes);
      for (std::string line; std::getline(text, line);) {
        // Lines that start with the time prefix are dropped.
        if (line.rfind("时间：", 0) == 0) continue;
        // The save folder differs between two runs, so it becomes "<save>".
        if (size_t at = line.find(root); at != std::string::npos)
          line.replace(at, root.size(), "<save>");
        if (size_t at = line.find("用时："); at != std::string::npos)
          line.erase(at, line.find('\r', at) - at);
        lines.push_back(line);
      }
      // Sorting makes the comparison ignore the order in which lines were written.
      std::sort(lines.begin(), lines.end());
      bytes.clear();
      for (const std::string& line : lines) bytes += line + "\n";
    }
    // Keyed by path relative to root, so two folders compare path for path.
    files[fs::relative(entry.path(), root).string()] = bytes;
  }
  return files;
}

class CliRunTest : public test::CrawlTest {
 protected:
  void SetUp() override {
    CrawlTest::SetUp();
    AddSite(server_);
    // Where a window would keep its data: the command line must leave it alone.
    env_ = {{"HOME", dir_ / "home"}, {"XDG_DATA_HOME", dir_ / "xdg"}, {"TMPDIR", dir_ / "tmp"}};
    // The folders must exist: fs::is_empty throws on a missing path.
    for (const auto& [name, path] : env_) fs::create_directories(path);
  }

  // The command line's run on this site, saving into folder.
  int RunCli(std::vector<std::string> args, const std::string& folder) {
    // The save folder goes first, so every run writes into a folder of its own.
    args.insert(args.begin(), {"-P", folder});
    test::CliProcess cli(args, env_);
    // Finish waits up to its default 60 s.
    int status = cli.Finish();
    out_ = cli.out();
    err_ = cli.err();
    return status;
  }

  // Nothing that only a terminal understands, and nothing left behind.
  void ExpectPlainOutputAndNoTrace() {
    for (const std::string* text : {&out_, &err_}) {
      // A carriage return or an escape would mean the progress line was drawn on a pipe;
      // ATerminalShowsALiveProgressLine shows that form.
      EXPECT_EQ(text->find('\r'), std::string::npos) << *text;
      EXPECT_EQ(text->find('\033'), std::string::npos) << *text;
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the private data folder is removed";
    EXPECT_TRUE(fs::is_empty(dir_ / "xdg")) << "the window's data folder is never touched";
  }

  test::TestServer server_;
  std::map<std::string, std::string> env_;
  std::string out_, err_;
};

TEST_F(CliRunTest, SavesTheSameTreeAsTheWindow) {
  // The window's side: its job logic on an in-memory window, with its own timings.
  ASSERT_TRUE(test::UseDataFolder(dir_.path(), dir_ / "window"));
  // A fresh window state, so an earlier test's settings cannot change this run.
  g_windowState = WindowState{};
  test::FakeWindow window;
  {
    JobController controller(window);
    window.SetAddressText(server_.Url("/"));
    // Depth index 2, the same as the program's "-l 2" below.
    window.SetDepthIndex(2);
    controller.StartOrStop();
    // The job runs on other threads: g_jobRunning is polled every 20 ms for up to 60 s.
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         g_jobRunning && std::chrono::steady_clock::now() < deadline;)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(g_jobRunning) << "the window's run did not end";
    // The controller is shut down inside the block, before the program runs.
    controller.Shutdown(20000);
  }
  ASSERT_EQ(RunCli({"-l", "2", "--json", server_.Url("/")}, dir_ / "cli"), 0) << err_;
  ExpectPlainOutputAndNoTrace();

  std::map<std::string, std::string> windowTree = Tree(dir_ / "window"),
                                     cliTree = Tree(dir_ / "cli");
  // The window's run must save 17 files.
  EXPECT_EQ(windowTree.size(), 17u);
  for (const auto& [path, bytes] : windowTree) {
    auto found = cliTree.find(path);
    ASSERT_NE(found, cliTree.end()) << path;
    EXPECT_EQ(found->second, bytes) << path;
  }
  // Together with the loop above, equal sizes mean the program saved no extra file.
  EXPECT_EQ(cliTree.size(), windowTree.size());
  // Four pages: "/", a.htm, t.php and deep/d.htm.
  EXPECT_NE(out_.find("\"pages\":4,\"files_saved\":"), std::string::npos) << out_;
  EXPECT_NE(err_.find("全部下载完成！共下载了4个网页"), std::string::npos) << err_;
}

TEST_F(CliRunTest, ExitStatusSaysWhatWasDownloaded) {
  // Taken once; every case that uses it points at the same dead port.
  const std::string refused = RefusedUrl();
  // A link to an archive is queued as a page too; its answer is no page, but it was reached.
  server_.Add("/z.htm", Page("<a href=\"z.zip\">Z</a>"));
  server_.Add("/z.zip", Resource("application/zip", "PK\x03\x04zip"));
  server_.Add("/broken.htm", Page("<img src=\"missing.jpg\">"));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;  // on stdout or stderr
  } cases[] = {
      {{server_.Url("/t.php?id=1")}, 0, "全部下载完成！共下载了1个网页，保存了2个文件。"},
      {{"--kinds", "picture", server_.Url("/")}, 0, "共下载了0个网页，保存了2个文件"},
      {{"-l", "1", server_.Url("/z.htm")}, 0, "全部下载完成！共下载了1个网页，保存了3个文件。"},
      // Every failure says why on stderr; the status tells network from server failures.
      {{refused}, 4, "网页下载失败（连接被拒绝）："},
      {{refused}, 4, "下载结束！共下载了0个网页，保存了0个文件，有1个文件未能下载。"},
      {{server_.Url("/nope.htm")}, 8, "网页下载失败（HTTP 404）："},
      {{"--kinds", "page,picture", server_.Url("/broken.htm")}, 8, "文件下载失败（HTTP 404）："},
      {{"--filter", "t.php", server_.Url("/t.php?id=1")}, 3, "被过滤"},
      {{"--allow", "nothing-like-it", server_.Url("/")}, 3, "被过滤"},
      {{"-j", "8", server_.Url("/")}, 2, "下载速度"},
  };
  int run = 0;
  for (const Case& c : cases) {
    // Each case saves into a folder of its own, numbered by run.
    std::string folder = dir_ / ("save" + std::to_string(run++));
    EXPECT_EQ(RunCli(c.args, folder), c.status) << c.args.back() << "\n" << err_;
    EXPECT_NE((out_ + err_).find(c.said), std::string::npos) << out_ << err_;
    ExpectPlainOutputAndNoTrace();
  }
}

// A save folder that takes no more files stops the run with its reason and status 3.
TEST_F(CliRunTest, ASaveFolderThatTakesNoMoreFilesStopsTheRun) {
  server_.Add("/big.htm", Page("<a href=\"/a.htm\">a</a><img src=\"big.jpg\">"));
  server_.Add("/big.jpg", Resource("image/jpeg", std::string(50000, 'j')));
  int status;
  {
    // 16384 bytes is below big.jpg's 50000, so writing it fails; the limit ends with its scope,
    // before the checks.
    test::FileSizeLimit full(16384);  // inherited by the program
    status = RunCli({"-l", "1", server_.Url("/big.htm")}, dir_ / "full");
  }
  EXPECT_EQ(status, 3) << err_;
  EXPECT_NE(err_.find("文件保存失败（无法写入：超出文件大小限制）："), std::string::npos) << err_;
  EXPECT_NE(err_.find("保存目录无法写入，下载已停止。"), std::string::npos) << err_;
  EXPECT_NE(out_.find("下载已停止！共下载了1个网页"), std::string::npos) << out_;
  // The run stopped before the link to a.htm was followed.
  EXPECT_EQ(server_.RequestCount("/a.htm"), 0);
  // The picture that failed to save is not there under its final name.
  EXPECT_EQ(FindFile(dir_ / "full", "1_big.jpg"), "");
}

TEST_F(CliRunTest, SeveralAddressesAreABatchRunOfOneLevelEach) {
  // Two addresses make a batch: each is fetched once and links are not followed.
  ASSERT_EQ(RunCli({server_.Url("/t.php?id=1"), server_.Url("/a.htm")}, dir_ / "batch"), 0) << err_;
  EXPECT_EQ(server_.RequestCount("/t.php?id=1"), 1);
  EXPECT_EQ(server_.RequestCount("/a.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/deep/d.htm"), 0) << "a batch follows no links";
  EXPECT_NE(out_.find("全部下载完成！共下载了2个网页"), std::string::npos) << out_;
  ExpectPlainOutputAndNoTrace();

  // A list whose second address cannot be reached: what could be saved is, and the status
  // says the network failed.
  const std::string list = dir_ / "list.txt";
  // The list has a CR LF, a blank line and a refused second address.
  std::ofstream(list) << server_.Url("/t.php?id=1") << "\r\n\n" << RefusedUrl() << "\n";
  // One page saved and one unreachable: status 4, the network's.
  EXPECT_EQ(RunCli({"-i", list, "--json"}, dir_ / "batch2"), 4) << err_;
  EXPECT_NE(out_.find("\"pages\":1,"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\"pages_unreachable\":1,"), std::string::npos) << out_;
}

TEST_F(CliRunTest, AHungDownloadIsAbandonedAndCountsAsFailed) {
  server_.Add("/hang.htm", Page("<img src=\"never.jpg\"><img src=\"img/p.jpg\">"));
  // never.jpg never answers, so only the watchdog ends its download.
  server_.Add("/never.jpg", {.hang = true});
  EXPECT_EQ(RunCli({"--json", server_.Url("/hang.htm")}, dir_ / "hang"), 4) << err_;
  // The hung picture is the one failed file, so the status is 4.
  EXPECT_NE(err_.find("保存了3个文件，有1个文件未能下载。"), std::string::npos) << err_;
  EXPECT_NE(out_.find("\"files_failed\":1"), std::string::npos) << out_;
}

TEST_F(CliRunTest, CtrlCEndsAHungDownloadAtOnceAndLeavesNoPartialFile) {
  server_.Add("/stall.htm", Page("<img src=\"big.jpg\">"));
  // The server sends 200000 of the 400000 bytes and then stalls, so the transfer is left half
  // done.
  server_.Add("/big.jpg", {.contentType = "image/jpeg",
                           .body = std::string(400000, 'b'),
                           .hangAfterBodyBytes = 200000});
  const std::string folder = dir_ / "stop";
  test::CliProcess cli({"-P", folder, server_.Url("/stall.htm")}, env_);
  std::string partial;
  // A .part file of nonzero size means the download is underway when the signal is sent.
  ASSERT_TRUE(test::WaitUntil([&] {
    // A download is written under a temporary name until it is whole.
    partial =
        FindFileWhere(folder, [](const std::string& file) { return file.ends_with(".part"); });
    std::error_code missing;
    return !partial.empty() && fs::file_size(partial, missing) > 0 && !missing;
  })) << "the download never began to write its file";

  auto stopped = std::chrono::steady_clock::now();
  cli.Signal(SIGINT);
  // 130 is 128 + SIGINT (2).
  EXPECT_EQ(cli.Finish(), 130) << cli.err();
  // At once, not after the watchdog's 16 s; the margin is for sanitizer builds on a busy
  // machine (it takes about 0.2 s).
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 5s);
  // The half-written file is removed, not left under its temporary name.
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_EQ(FindFile(folder, "1_big.jpg"), "");
  EXPECT_NE(cli.out().find("共下载了1个网页，保存了2个文件，有1个文件未能下载。"),
            std::string::npos)
      << cli.out();
}

TEST_F(CliRunTest, ATerminalShowsALiveProgressLine) {
  server_.Add("/slow.htm", Page("<img src=\"slow.jpg\">"));
  // The 600 ms delay keeps the run going long enough to draw a progress line.
  server_.Add("/slow.jpg", {.contentType = "image/jpeg", .body = "jpeg", .delayMs = 600});
  test::CliProcess cli({"-P", dir_ / "tty", server_.Url("/slow.htm")}, env_, true);
  EXPECT_EQ(cli.Finish(), 0);
  // "\r\033[K" returns to the line's start and clears it before the new progress.
  EXPECT_NE(cli.out().find("\r\033[K网页 1/1 · 文件 2 · "), std::string::npos) << cli.out();
  EXPECT_NE(cli.out().find("全部下载完成！"), std::string::npos) << cli.out();
}

TEST_F(CliRunTest, QuietSaysNothingButErrorsAndTheTerminalSeesNoProgress) {
  // Even with -v, -q leaves a terminal nothing.
  test::CliProcess cli({"-q", "-v", "-P", dir_ / "quiet", server_.Url("/t.php?id=1")}, env_, true);
  EXPECT_EQ(cli.Finish(), 0);
  EXPECT_EQ(cli.out(), "") << "no progress, record line or summary";
  EXPECT_TRUE(fs::exists(dir_ / "quiet"));

  // An address list that cannot be read is bad usage, status 2.
  EXPECT_EQ(RunCli({"-q", "-i", dir_ / "missing.txt"}, dir_ / "quiet2"), 2);
  EXPECT_NE(err_.find("无法读取网址列表"), std::string::npos) << "errors still show";
}

TEST_F(CliRunTest, TheUserAgentGoesWithEveryRequest) {
  ASSERT_EQ(RunCli({"-U", "Agent/2.0 (test)", server_.Url("/")}, dir_ / "agent"), 0) << err_;
  // Both a page and a picture request must carry the given agent and none of the default one.
  for (const char* path : {"/", "/img/logo.gif"}) {
    const std::string headers = server_.LastRequestHeaders(path);
    EXPECT_NE(headers.find("User-Agent: Agent/2.0 (test)"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("Mozilla"), std::string::npos) << headers;
  }
}

TEST_F(CliRunTest, NoCheckCertificateTakesASiteWithAnUnknownIssuer) {
  test::TestServer https(test::TestServer::Tls::UnknownIssuer);
  https.Add("/", Page("<p>self-signed</p>"));
  // Without the flag the certificate check refuses the site: status 4.
  EXPECT_EQ(RunCli({https.Url("/")}, dir_ / "checked"), 4) << err_;
  EXPECT_NE(err_.find("网页下载失败（证书不受信任）："), std::string::npos) << err_;
  EXPECT_EQ(RunCli({"--no-check-certificate", https.Url("/")}, dir_ / "unchecked"), 0) << err_;
  // One request in all: the refused run never got a request through.
  EXPECT_EQ(https.RequestCount("/"), 1);
}

// The watchdog's 16 s would pass the budget: the time-out given here ends the wait.
TEST_F(CliRunTest, TheTimeOutGivesUpAHungDownloadSooner) {
  server_.Add("/hang.htm", Page("<img src=\"never.jpg\">"));
  server_.Add("/never.jpg", {.hang = true});
  test::CliProcess cli({"-T", "1", "-P", dir_ / "timeout", server_.Url("/hang.htm")}, env_);
  // One second of -T ends the wait well inside Finish's 10 s bound.
  EXPECT_EQ(cli.Finish(10000), 4) << cli.err();  // a time-out is a network failure
  EXPECT_NE(cli.out().find("有1个文件未能下载"), std::string::npos) << cli.out();
}

}  // namespace
}  // namespace zanbo
