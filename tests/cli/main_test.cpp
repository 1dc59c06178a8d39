#include "run_cli.h"

namespace tornex {
namespace {

using CliMainTest = testing::CliTest;

TEST_F(CliMainTest, HelpListsEveryCommand) {
  const testing::CliRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* word : {"info FILE", "convert IN OUT", "--tga-size"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  EXPECT_EQ(Run({"convert", "--help"}).status, 0);
}

TEST_F(CliMainTest, WrongCallsExitWithTwoAndAUsageLine) {
  const std::vector<std::vector<std::string>> calls = {
      {},
      {"frobnicate"},
      {"info"},
      {"info", "a.png", "b.png"},
      {"convert", "a.png"},
      {"convert", "a.png", "b.png", "--tga-size", "100"},
      {"convert", "a.png", "b.png", "--tga-size"},
      {"convert", "a.png", "b.png", "--bogus"},
      {"convert", "a.gif", "b.png"},
      {"convert", "a.png", "b.bmp"},
  };
  for (const auto& call : calls) {
    const testing::CliRun run = Run(call);
    std::string text;
    for (const auto& a : call) text += a + " ";
    EXPECT_EQ(run.status, 2) << text;
    EXPECT_NE(run.err.find("usage: tornex-cli"), std::string::npos) << text << run.err;
    EXPECT_TRUE(run.out.empty()) << text;
  }
}

}  // namespace
}  // namespace tornex
