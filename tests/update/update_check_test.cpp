/*
 * Tests the update check: IsUpdateOffer judges a reply's bytes, UpdateCheckThread fetches the
 * reply and reports to a fake window, and UpdateCheck starts that work on a worker thread,
 * refusing while a job runs or while an earlier check is within its time-out. Each test points the
 * server host, read from an environment variable, at a loopback TestServer and clears the variable
 * and the job flag afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "crawl/CrawlState.h"
#include "platform/Gbk.h"
#include "platform/Thread.h"
#include "support/FakeWindow.h"
#include "support/TestServer.h"
#include "update/UpdateCheck.h"

namespace zanbo {
namespace {

using namespace std::chrono_literals;
using test::FakeWindow;
using test::Response;
using test::TestServer;

const std::string kMarker = "zanboupdatecheck";
// Both texts are GBK-encoded, as the window receives them.
const std::string kNoNewVersion = Gbk("目前暂时没有新版本！");
const std::string kOffer = Gbk("发现新版本，是否要升级？");

std::string QueryFor(int skin) {
  return "/checkversion.asp?filename=zanbo_check&version=3.3&skin=" + std::to_string(skin);
}

// Pads with 'x' up to the length; a shorter length cuts the reply instead.
std::string Padded(std::string reply, size_t length) {
  reply.resize(length, 'x');
  return reply;
}

// The update server's host points at a loopback server for the test's lifetime.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { PointAt(server_); }
  void TearDown() override {
    unsetenv("ZANBO_UPDATE_SERVER");
    g_jobRunning = false;
  }

  static void PointAt(const TestServer& server) {
    std::string url = server.Url("/");
    std::string host = url.substr(7, url.size() - 8);  // "http://" ... "/"
    setenv("ZANBO_UPDATE_SERVER", host.c_str(), 1);
  }

  void Reply(const std::string& body, int skin = 9) { server_.Add(QueryFor(skin), {.body = body}); }

  TestServer server_;
  FakeWindow window_;
};

struct ReplyCase {
  const char* name;
  std::string body;
  bool offer;
};

TEST_F(UpdateCheckTest, RepliesAreJudgedByTheirFirstBytes) {
  // The cases show the rules: at least 30 bytes, the marker in any letter case, and five digits
  // after it; 33001, the running version, is no offer, and a final three digits of 000 or 128 is
  // refused while 001, 050 and 127 pass.
  const std::vector<ReplyCase> cases = {
      {"29 bytes", Padded(kMarker + "34001", 29), false},
      {"30 bytes", Padded(kMarker + "34001", 30), true},
      {"marker in capitals", Padded("ZANBOUPDATECHECK34001", 30), true},
      {"mixed-case marker", Padded("ZanboUpdateCheck34001", 30), true},
      {"another marker", Padded("zanboupdatecheca34001", 30), false},
      {"the running version", Padded(kMarker + "33001", 30), false},
      {"number 000", Padded(kMarker + "34000", 30), false},
      {"number 128", Padded(kMarker + "34128", 30), false},
      {"number 127", Padded(kMarker + "34127", 30), true},
      {"blank before the digits", Padded(kMarker + " 9 12", 30), false},
      {"no digits", Padded(kMarker + "ab001", 30), false},
      {"over 1,000 bytes", Padded(kMarker + "99050", 5000), true},
      {"empty", "", false},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is judged twice: directly, and through a full request shown to a fresh fake
    // window.
    EXPECT_EQ(IsUpdateOffer(c.body.data(), c.body.size()), c.offer);

    FakeWindow window;
    Reply(c.body);
    EXPECT_EQ(UpdateCheckThread(&window, 9), 0);
    EXPECT_EQ(window.Questions(),
              c.offer ? std::vector<std::string>{kOffer} : std::vector<std::string>{});
    EXPECT_EQ(window.Messages(),
              c.offer ? std::vector<std::string>{} : std::vector<std::string>{kNoNewVersion});
    EXPECT_TRUE(window.Opened().empty());  // the offer was declined
  }
}

TEST_F(UpdateCheckTest, YesOpensTheDownloadPage) {
  Reply(Padded(kMarker + "40001", 40), 3);
  // Queues a yes for the question the offer raises.
  window_.QueueAnswer(true);
  UpdateCheckThread(&window_, 3);
  EXPECT_EQ(server_.RequestCount(QueryFor(3)), 1);
  EXPECT_EQ(
      window_.Opened(),
      std::vector<std::string>{server_.Url("/download.asp?filename=zanbo_last&from=zanbosoft3.3")});
}

TEST_F(UpdateCheckTest, AServerThatCannotBeReachedEndsSilently) {
  {
    // The server is destroyed at the end of this block, so the host now names a port that no
    // longer answers.
    TestServer gone;
    PointAt(gone);
  }
  EXPECT_EQ(UpdateCheckThread(&window_, 9), 0);
  EXPECT_TRUE(window_.Messages().empty());
  EXPECT_TRUE(window_.Questions().empty());
}

TEST_F(UpdateCheckTest, TheRequestNamesTheSkinAndIsNeverAskedDuringAJob) {
  // The request address ends with the skin number.
  EXPECT_EQ(UpdateRequestAddress(9).substr(UpdateRequestAddress(9).size() - 7), "&skin=9");
  Reply(Padded(kMarker + "33001", 30), 9);

  UpdateCheck check;
  g_jobRunning = true;
  // While a job runs, Start refuses and no request goes out.
  EXPECT_FALSE(check.Start(window_, 9));
  g_jobRunning = false;
  ASSERT_TRUE(check.Start(window_, 9));
  // Waits up to 10 seconds for the worker to end.
  ASSERT_TRUE(WaitForWorkerThreads(10000));
  EXPECT_EQ(server_.RequestCount(QueryFor(9)), 1);
  EXPECT_EQ(window_.Messages(), std::vector<std::string>{kNoNewVersion});
}

TEST_F(UpdateCheckTest, AnAbandonedCheckNeverReachesTheWindow) {
  server_.Add(QueryFor(9), {.hang = true});
  UpdateCheck check;
  ASSERT_TRUE(check.Start(window_, 9));
  // Abandoned while its request hangs; once the worker ends, nothing may have reached the window.
  check.Abandon();
  ASSERT_TRUE(WaitForWorkerThreads(10000));
  EXPECT_TRUE(window_.Messages().empty());
  EXPECT_TRUE(window_.Questions().empty());
}

// A server that accepts and never answers: once the time-out has passed, a new check goes
// out and answers, and the hung one never reaches the window.
TEST_F(UpdateCheckTest, AHangingServerHoldsTheCommandOnlyUntilTheTimeOut) {
  server_.Add(QueryFor(9), {.hang = true});
  // 300 is the time-out, which the 400 ms wait below exceeds.
  UpdateCheck check(300);
  ASSERT_TRUE(check.Start(window_, 9));
  EXPECT_FALSE(check.Start(window_, 9)) << "still within its time-out";
  while (server_.RequestCount(QueryFor(9)) < 1) std::this_thread::sleep_for(10ms);
  // Waiting until the hung request has reached the server, then 400 ms more, puts the first check
  // past its time-out.
  std::this_thread::sleep_for(400ms);

  TestServer answering;
  answering.Add(QueryFor(9), {.body = Padded(kMarker + "33001", 30)});
  PointAt(answering);
  // Past the time-out a new check is allowed although the first still hangs.
  ASSERT_TRUE(check.Start(window_, 9));
  ASSERT_TRUE(WaitForWorkerThreads(10000)) << "the hung check ended too";
  EXPECT_EQ(answering.RequestCount(QueryFor(9)), 1);
  EXPECT_EQ(window_.Messages(), std::vector<std::string>{kNoNewVersion});
}

// A reply after the deadline is dropped, whoever asked meanwhile.
TEST_F(UpdateCheckTest, AReplyAfterTheTimeOutIsDropped) {
  Reply(Padded(kMarker + "33001", 30));
  // A deadline of now has passed by the time the reply comes: the request is still made, but
  // nothing is shown.
  EXPECT_EQ(UpdateCheckThread(&window_, 9, UpdateClock::now()), 0);
  EXPECT_EQ(server_.RequestCount(QueryFor(9)), 1);
  EXPECT_TRUE(window_.Messages().empty());
}

}  // namespace
}  // namespace zanbo
