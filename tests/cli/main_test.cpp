/*
 * Checks the parts of the command line that need no real input file: help, version and the refusal
 * of wrong calls. Each test runs the built tool and looks at its exit status and at which stream
 * the text went to. Expected texts come partly from the tables the program itself is built on, the
 * export options and the library credits, so a new entry there is tested without a change here.
 * Wrong calls must end with status 2, apart from the status 1 that other tests expect for files
 * that can't be read or written.
 */
#include "files/credits.h"
#include "files/export_options.h"
#include "run_cli.h"

namespace tornex {
namespace {

using CliMainTest = testing::CliTest;

TEST_F(CliMainTest, HelpListsEveryCommand) {
  const testing::CliRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* word : {"info FILE", "convert IN OUT", "--tga-size", "new OUT", "--shape", "export IN...",
                           "--no-sync", "--sl-names", "--text tornex|pressolin|kurv"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  // Here --help stands in for the files these commands otherwise require, so it has to be seen
  // before missing arguments are refused.
  for (const char* command : {"convert", "new", "export"}) EXPECT_EQ(Run({command, "--help"}).status, 0);
}

// Every export option is in the usage line and in export --help's list with
// its help line; a wrong value is refused with what the option takes.
TEST_F(CliMainTest, HelpAndRefusalsComeFromTheTableOfExportOptions) {
  const testing::CliRun help = Run({"--help"});
  const testing::CliRun exportHelp = Run({"export", "--help"});
  for (const ExportOption& o : ExportOptions()) {
    // The usage line puts options in square brackets, while the list in export --help starts a
    // line with two spaces and the flag. The extra characters tell a real entry from a mention of
    // the flag inside some other text.
    EXPECT_NE(help.out.find("[" + o.cliFlag), std::string::npos) << o.cliFlag;
    EXPECT_NE(exportHelp.out.find("\n  " + o.cliFlag), std::string::npos) << o.cliFlag;
    EXPECT_NE(exportHelp.out.find(o.cliHelp), std::string::npos) << o.cliFlag;
  }
  EXPECT_NE(help.out.find("[--optimize 0|1|2|lightest|auto]"), std::string::npos);
  EXPECT_NE(help.out.find("--scale S: 0.01 to 64,\n      at most two decimals (default 1)."),
            std::string::npos);
  struct Refusal {
    std::vector<std::string> args;
    const char* says;
  };
  const Refusal refusals[] = {
      {{"--scale", "0.005"}, "--scale must be from 0.01 to 64 with at most two decimals, not '0.005'"},
      {{"--hard-angle", "181"}, "--hard-angle must be from 0 to 180 degrees, not '181'"},
      {{"--optimize", "3"}, "--optimize must be 0, 1, 2, lightest or auto, not '3'"},
      {{"--format", "obj"}, "--format must be collada or gltf, not 'obj'"},
  };
  // a.tga is never created, so the expected status and message can only come if the option's value
  // is refused before the input is opened. Each value lies just outside what its option takes,
  // such as 181 for a limit of 180 degrees.
  for (const Refusal& r : refusals) {
    std::vector<std::string> args = {"export", "a.tga"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const testing::CliRun run = Run(args);
    EXPECT_EQ(run.status, 2) << r.says;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
}

// The version, then every library the tool ships with its licence.
TEST_F(CliMainTest, VersionNamesTheToolItsVersionAndItsLibraries) {
  for (const char* option : {"--version", "-v"}) {
    const testing::CliRun run = Run({option});
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_TRUE(run.out.starts_with(std::string("tornex-cli ") + TORNEX_VERSION + "\n")) << run.out;
    // The blank after most names asks for something to follow the name on its line. These names
    // are written out here, so a library dropped from the credits table still fails the test,
    // which the loop over that table below could not notice.
    for (const char* library : {"zlib ", "libpng ", "libjpeg-turbo", "stb_image", "meshoptimizer "})
      EXPECT_NE(run.out.find(library), std::string::npos) << library << " in " << run.out;
    for (const LibraryCredit& credit : CoreLibraryCredits())
      EXPECT_NE(run.out.find("  " + CreditLine(credit) + "\n"), std::string::npos) << credit.Name;
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

TEST_F(CliMainTest, WrongCallsExitWithTwoAndAUsageLine) {
  // Some calls are wrong only as a combination. The cushion is refused on 64x16 and on 4x256, with
  // --ar after --shape and before it, so the check can't depend on the order of the options. Of
  // the three files in x/, the first and the last differ only in their extension. --text belongs
  // to text output and --ar to text input, so either one with a picture in that place is refused.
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
      {"convert", "a.png", "b.txt"},
      {"convert", "a.png", "b.tga", "--text", "kurv"},
      {"convert", "a.png", "b.txt", "--text", "lathe"},
      {"convert", "a.txt", "b.tga", "--ar", "33x33"},
      {"convert", "a.png", "b.tga", "--ar", "64x16"},
      {"new"},
      {"new", "a.tga", "b.tga"},
      {"new", "a.bmp"},
      {"new", "a.tga", "--shape", "torus"},
      {"new", "a.tga", "--shape"},
      {"new", "a.tga", "--ar", "16x16"},
      {"new", "a.tga", "--shape", "cushion", "--ar", "64x16"},
      {"new", "a.tga", "--ar", "4x256", "--shape", "cushion"},
      {"export"},
      {"export", "a.tga", "b.tga", "-o", "c.dae"},
      {"export", "a.tga", "-o"},
      {"export", "a.gif"},
      {"export", "a.tga", "--optimize", "3"},
      {"export", "a.tga", "--scale", "big"},
      {"export", "a.tga", "--hard-angle", "nan"},
      {"export", "a.tga", "--ar", "64x16"},
      {"export", "x/a.tga", "x/b.png", "x/a.png"},
      {"export", "a.tga", "--lod"},
  };
  for (const auto& call : calls) {
    const testing::CliRun run = Run(call);
    // Joins the arguments for the failure message; the first call has none and leaves it empty.
    std::string text;
    for (const auto& a : call) text += a + " ";
    EXPECT_EQ(run.status, 2) << text;
    EXPECT_NE(run.err.find("usage: tornex-cli"), std::string::npos) << text << run.err;
    // Usage after a mistake belongs on stderr, so a script that reads stdout never takes it for a
    // result.
    EXPECT_TRUE(run.out.empty()) << text;
  }
}

}  // namespace
}  // namespace tornex
