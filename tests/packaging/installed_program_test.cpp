// The programs as the package installs them: run from the unpacked package (the "package"
// fixture, ZANBO_PACKAGE_ROOT), each with its own home, data and temporary folders, so they
// meet neither the user's files nor a running copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "support/TestServer.h"

extern char** environ;

namespace zanbo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file below a folder with its size and time of change, to see that nothing wrote there.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                    entry.last_write_time()};
  }
  return files;
}

class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("ZANBO_PACKAGE_ROOT");
    ASSERT_TRUE(root && fs::is_directory(root))
        << "run through ctest, whose package fixture builds and unpacks the package";
    root_ = root;
    for (const char* folder : {"home", "data", "config", "tmp"})
      fs::create_directory(dir_ / folder);
    env_ = {"HOME=" + dir_ / "home", "XDG_DATA_HOME=" + dir_ / "data",
            "XDG_CONFIG_HOME=" + dir_ / "config", "TMPDIR=" + dir_ / "tmp",
            "QT_QPA_PLATFORM=offscreen"};
  }

  fs::path Bin(const std::string& name) const { return root_ / "usr/bin" / name; }

  // Starts a program with the test's environment; its output and errors go to output().
  pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> env = env_;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const std::string& own : env_)
        replaced = replaced || entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << args[0];
    return error == 0 ? pid : -1;
  }

  // The exit status, 128 + the signal when killed, or -1 when it was still running after the
  // time given (then it is killed).
  static int Wait(pid_t pid, std::chrono::milliseconds limit) {
    if (pid < 0) return -1;
    for (auto end = std::chrono::steady_clock::now() + limit;;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      if (std::chrono::steady_clock::now() > end) break;
      std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }

  int Run(const std::vector<std::string>& args) { return Wait(Start(args), 120s); }

  std::string output() const { return dir_ / "output.txt"; }

  TempDir dir_;
  fs::path root_;
  std::vector<std::string> env_;
};

// Run from the package, the program finds its tutorial in share/zanbo beside its bin folder
// and Qt's Chinese catalogue; the same program without its package finds no tutorial.
TEST_F(InstalledProgram, FindsItsTutorialAndTheChineseTranslations) {
  EXPECT_EQ(Run({Bin("zanbo"), "--check-install"}), 0) << ReadFile(output());
  const std::string report = ReadFile(output());
  EXPECT_NE(report.find((root_ / "usr/share/zanbo/教程.html").string()), std::string::npos)
      << report;
  EXPECT_NE(report.find("/qtbase_zh_CN.qm\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("未找到"), std::string::npos) << report;

  fs::copy_file(Bin("zanbo"), dir_ / "zanbo");
  EXPECT_EQ(Run({dir_ / "zanbo", "--check-install"}), 1);
  EXPECT_NE(ReadFile(output()).find(dir_ / "教程.html（未找到）"), std::string::npos)
      << ReadFile(output());
}

// What the menu entry's Exec line names starts the window, which keeps running, keeps its
// files in the data folder and writes nothing into the installed tree.
TEST_F(InstalledProgram, MenuEntryStartsTheWindow) {
  const std::string entry =
      ReadFile(root_ / "usr/share/applications/example.zanbo.Grabber.desktop");
  const size_t exec = entry.find("\nExec=");
  ASSERT_NE(exec, std::string::npos);
  std::istringstream words(entry.substr(exec + 6, entry.find('\n', exec + 1) - exec - 6));
  std::vector<std::string> command;
  for (std::string word; words >> word;) command.push_back(word);
  ASSERT_EQ(command, std::vector<std::string>{"zanbo"}) << "no arguments to pass";
  command[0] = Bin(command[0]);

  const auto before = Snapshot(root_);
  const pid_t pid = Start(command);
  // The main window creates the data folder as it opens.
  const fs::path dataFolder = dir_ / "data/zanbo";
  for (auto end = std::chrono::steady_clock::now() + 60s;
       !fs::is_directory(dataFolder) && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(fs::is_directory(dataFolder));
  EXPECT_EQ(Wait(pid, 2s), -1) << "ended on its own:\n" << ReadFile(output());
  EXPECT_EQ(Snapshot(root_), before);
}

// The command line crawls a loopback site from where the package puts it.
TEST_F(InstalledProgram, CommandLineCrawlsTheLoopbackSite) {
  if (!fs::exists(Bin("zanbo-cli"))) GTEST_SKIP() << "this build has no zanbo-cli";
  TestServer server;
  server.Add("/index.htm", {.body = "<html><body>installed-start-page "
                                    "<a href=\"/next.htm\">next</a></body></html>"});
  server.Add("/next.htm", {.body = "<html><body>installed-next-page</body></html>"});

  const fs::path saveFolder = dir_ / "saved";
  EXPECT_EQ(Run({Bin("zanbo-cli"), "-l", "1", "-P", saveFolder, server.Url("/index.htm")}), 0)
      << ReadFile(output());
  bool saved = false;
  std::error_code noFolder;
  for (const auto& file : fs::recursive_directory_iterator(saveFolder, noFolder))
    saved = saved || (file.is_regular_file() &&
                      ReadFile(file.path()).find("installed-start-page") != std::string::npos);
  EXPECT_TRUE(saved) << ReadFile(output());
}

}  // namespace
}  // namespace zanbo::test
