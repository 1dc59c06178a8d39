// Loads real plug-in libraries (tests/app/plugins/*.c and the sample) from
// temporary folders and runs them on a sculpt state.
#include "app/plugins.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "model/sculpt.h"

namespace tornex {
namespace {

// A folder holding copies of fixture libraries under the given names; a
// source without a folder part is a fixture name, "text:" makes a text file.
class PluginFolder {
 public:
  explicit PluginFolder(std::initializer_list<std::pair<QString, QString>> files) {
    EXPECT_TRUE(dir_.isValid());
    for (const auto& [name, source] : files) {
      const QString target = dir_.filePath(name);
      if (source.startsWith("text:")) {
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source.toUtf8());
      } else {
        const QString from =
            source.contains('/') ? source : QString(TORNEX_PLUGIN_FIXTURES) + "/" + source + ".plg";
        EXPECT_TRUE(QFile::copy(from, target)) << from.toStdString();
      }
    }
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

const QString kSample = TORNEX_SAMPLE_PLUGIN;

std::unique_ptr<TSPCtrlState> Cylinder(int ar = 0) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  return s;
}

void ExpectPoint(const TVector3f& p, float x, float y, float z, float tol = 0) {
  EXPECT_NEAR(p.X, x, tol);
  EXPECT_NEAR(p.Y, y, tol);
  EXPECT_NEAR(p.Z, z, tol);
}

TEST(PluginHost, LoadsOnlyPlgFilesFromAnAbsoluteFolder) {
  PluginHost host;
  PluginFolder empty({});
  EXPECT_EQ(host.LoadPlugins(empty.path()), 0);

  PluginFolder others(
      {{"clamp.so", "clamp"}, {"clamp.plg.bak", "clamp"}, {"plg", "clamp"}, {"notes.txt", "text:x"}});
  EXPECT_EQ(host.LoadPlugins(others.path()), 0);

  // A relative folder would resolve against the current directory.
  PluginFolder good({{"clamp.plg", "clamp"}});
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(good.path()));
  EXPECT_EQ(host.LoadPlugins("."), 0);
  EXPECT_EQ(host.LoadPlugins(""), 0);
  ASSERT_TRUE(QDir::setCurrent(cwd));
  EXPECT_EQ(host.LoadPlugins(good.path()), 1);
}

TEST(PluginHost, SkipsLibrariesWithoutBothExportsOrNotLibrariesAtAll) {
  PluginFolder folder({{"a_exec_only.plg", "exec_only"},
                       {"b_name_only.plg", "name_only"},
                       {"c_null_name.plg", "null_name"},
                       {"d_text.plg", "text:not a library"},
                       {"e_sample.plg", kSample}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 1);
  EXPECT_EQ(host.Caption(0), "Twisted Prism 64x16");
  EXPECT_TRUE(host.FilePath(0).endsWith("e_sample.plg"));
  ASSERT_EQ(host.Skipped().size(), 4);
  const char* skipped[] = {"a_exec_only.plg", "b_name_only.plg", "c_null_name.plg", "d_text.plg"};
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(host.Skipped()[k].startsWith(skipped[k])) << host.Skipped()[k].toStdString();
}

TEST(PluginHost, OfTwoFilesOnlyTheNamedSecondIsCommandZero) {
  PluginFolder folder({{"a.plg", "exec_only"}, {"b.plg", "clamp"}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 1);
  EXPECT_EQ(host.Caption(0), QString::fromUtf16(u"Clamp \u00e9t\u00e9"));
  auto s = Cylinder();
  ASSERT_TRUE(host.Execute(0, nullptr, *s, StitchType::Sphere));
  EXPECT_EQ(s->AR, 0);  // the first library would have set 5
  EXPECT_EQ(s->CP[3][5].X, 1.0f);
}

TEST(PluginHost, IndicesFollowNameOrderAndReloadingReplaces) {
  // Created in reverse order, so a listing in creation order would differ.
  PluginFolder folder({{"zeta.plg", "returns_zero"}, {"alpha.plg", "ar9"}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 2);
  ASSERT_EQ(host.LoadPlugins(folder.path()), 2);
  EXPECT_EQ(host.Caption(0), "Aspect Ratio 9");
  EXPECT_EQ(host.Caption(1), "Returns Zero");
  EXPECT_EQ(host.Caption(2), QString());
}

TEST(PluginHost, SearchFoldersAreTheUsersThenTheInstallationsThenTheProgramsOwn) {
  const QString arch = "/usr/lib/" TORNEX_LIBRARY_ARCH "/tornex-pro/plugins";
  struct Case {
    const char *xdg, *home, *program;
    QStringList folders;
  };
  const Case cases[] = {
      {"/x/data", "/home/u", "/usr/bin", {"/x/data/tornex-pro/plugins", QDir::cleanPath(arch), "/usr/bin"}},
      // Unset or relative XDG_DATA_HOME: the default below HOME.
      {"",
       "/home/u",
       "/usr/bin",
       {"/home/u/.local/share/tornex-pro/plugins", QDir::cleanPath(arch), "/usr/bin"}},
      {"data",
       "/home/u/",
       "/usr/bin",
       {"/home/u/.local/share/tornex-pro/plugins", QDir::cleanPath(arch), "/usr/bin"}},
      // No absolute HOME either: no user folder rather than one below the current directory.
      {"", "", "/usr/bin", {QDir::cleanPath(arch), "/usr/bin"}},
      {"data", "home", "/usr/bin", {QDir::cleanPath(arch), "/usr/bin"}},
      // A build tree: the installation's folder does not exist there, the program's does.
      {"/x",
       "/h",
       "/src/build/src/app",
       {"/x/tornex-pro/plugins",
        QDir::cleanPath("/src/build/src/lib/" TORNEX_LIBRARY_ARCH "/tornex-pro/plugins"),
        "/src/build/src/app"}},
      {"/x", "/h", "", {"/x/tornex-pro/plugins"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PluginHost::SearchFolders(c.xdg, c.home, c.program), c.folders) << c.xdg << " " << c.home;
}

// An installation in a temporary prefix: PREFIX/bin holds the program,
// PREFIX/lib/ARCH/tornex-pro/plugins the installed plug-ins, DATA the user's.
class PluginSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    folders_ = PluginHost::SearchFolders(root_.filePath("data"), "/nowhere", root_.filePath("bin"));
    ASSERT_EQ(folders_.size(), 3);
    for (const QString& f : folders_) ASSERT_TRUE(QDir().mkpath(f)) << f.toStdString();
  }
  // Copies fixture `fixture` (a name, or the sample's path) into folder `k` as `name`.
  void put(int k, const QString& name, const QString& fixture) {
    const QString from =
        fixture.contains('/') ? fixture : QString(TORNEX_PLUGIN_FIXTURES) + "/" + fixture + ".plg";
    ASSERT_TRUE(QFile::copy(from, QDir(folders_[k]).filePath(name))) << from.toStdString();
  }
  QStringList captions(const PluginHost& host) const {
    QStringList all;
    for (int k = 0; k < host.Count(); ++k) all << host.Caption(k);
    return all;
  }

  QTemporaryDir root_;
  QStringList folders_;
  enum { kUser, kInstalled, kProgram };
};

TEST_F(PluginSearch, FoldersInOrderNamesInOrderAndTheFirstOfANameWins) {
  ASSERT_TRUE(folders_[kInstalled].startsWith(root_.filePath("lib/")));
  put(kProgram, "a.plg", kSample);
  put(kInstalled, "c.plg", "returns_zero");
  put(kInstalled, "b.plg", "ar9");
  put(kInstalled, "d.plg", "exec_only");
  put(kUser, "c.plg", "clamp");  // the user's own c.plg replaces the installed one

  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folders_), 3);
  EXPECT_EQ(captions(host), QStringList({QString::fromUtf16(u"Clamp \u00e9t\u00e9"), "Aspect Ratio 9",
                                         "Twisted Prism 64x16"}));
  EXPECT_EQ(host.FilePath(0), QDir(folders_[kUser]).filePath("c.plg"));
  EXPECT_EQ(host.FilePath(1), QDir(folders_[kInstalled]).filePath("b.plg"));
  EXPECT_EQ(host.FilePath(2), QDir(folders_[kProgram]).filePath("a.plg"));
  // Each refusal names the file, why, and its folder.
  ASSERT_EQ(host.Skipped().size(), 2);
  EXPECT_EQ(host.Skipped()[0],
            "c.plg: already loaded from " + folders_[kUser] + " (" + folders_[kInstalled] + ")");
  EXPECT_EQ(host.Skipped()[1], "d.plg: no PluginName (" + folders_[kInstalled] + ")");
}

TEST_F(PluginSearch, MissingFoldersAndAFolderListedTwiceAreHarmless) {
  put(kProgram, "a.plg", kSample);
  ASSERT_TRUE(QDir(folders_[kUser]).removeRecursively());
  PluginHost host;
  EXPECT_EQ(host.LoadPlugins(folders_), 1);
  EXPECT_EQ(host.LoadPlugins({folders_[kProgram], folders_[kProgram] + "/", "bin", folders_[kProgram]}), 1);
  EXPECT_TRUE(host.Skipped().isEmpty()) << host.Skipped().join('\n').toStdString();
}

TEST_F(PluginSearch, WhatEveryUserMayWriteIsRefused) {
  put(kUser, "a.plg", kSample);
  put(kInstalled, "b.plg", "clamp");
  const auto open = QFile::permissions(folders_[kUser]) | QFile::WriteOther;
  ASSERT_TRUE(QFile::setPermissions(folders_[kUser], open));
  const QString file = QDir(folders_[kInstalled]).filePath("b.plg");
  ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOther));
  PluginHost host;
  EXPECT_EQ(host.LoadPlugins(folders_), 0);
  ASSERT_EQ(host.Skipped().size(), 2);
  EXPECT_TRUE(host.Skipped()[0].startsWith("a.plg: its folder may be written by every user"));
  EXPECT_TRUE(host.Skipped()[1].startsWith("b.plg: it may be written by every user"));
}

TEST(PluginHost, SampleMakesATwistedPrismOnThe64x16Grid) {
  PluginFolder folder({{"sample_twist.plg", kSample}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 1);
  auto s = Cylinder();
  SelectAllPoints(*s, StitchType::Sphere);
  ASSERT_GT(s->Count, 0);
  int marker = 0;
  ASSERT_TRUE(host.Execute(0, &marker, *s, StitchType::Sphere));

  EXPECT_EQ(s->AR, 1);
  const GridSize g = GridOf(*s);
  ASSERT_EQ(g.GridW, 65);
  ASSERT_EQ(g.GridH, 17);
  for (int i = 0; i < g.GridW; ++i) {
    EXPECT_EQ(std::memcmp(&s->CP[i][0], &s->CP[0][0], sizeof(TVector3f)), 0) << i;
    EXPECT_EQ(std::memcmp(&s->CP[i][16], &s->CP[0][16], sizeof(TVector3f)), 0) << i;
  }
  EXPECT_EQ(std::memcmp(s->CP[64], s->CP[0], sizeof(TVector3f) * 17), 0);
  // The selection was cleared by the plug-in and recounted by the host.
  EXPECT_EQ(s->Count, 0);
  ExpectPoint(s->GP, 0, 0, 0);

  // Poles on the axis; the square section turns a quarter from row 1 to row 15.
  const float tol = 1e-6f;
  ExpectPoint(s->CP[0][0], 0, 0, -0.8f, tol);
  ExpectPoint(s->CP[0][16], 0, 0, 0.8f, tol);
  ExpectPoint(s->CP[0][1], 0.6f, 0, -0.8f, tol);
  ExpectPoint(s->CP[8][1], 0.6f, 0.6f, -0.8f, tol);  // a corner of the square
  ExpectPoint(s->CP[0][15], 0, 0.6f, 0.8f, tol);
  ExpectPoint(s->CP[8][15], -0.6f, 0.6f, 0.8f, tol);

  host.UnloadPlugins();
  EXPECT_EQ(host.Count(), 0);
  EXPECT_FALSE(host.Execute(0, nullptr, *s, StitchType::Sphere));
}

TEST(PluginHost, ChangedStateIsClampedAndSynced) {
  PluginFolder folder({{"clamp.plg", "clamp"}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 1);
  auto s = Cylinder();
  ASSERT_TRUE(host.Execute(0, nullptr, *s, StitchType::Sphere));
  ExpectPoint(s->CP[3][5], 1, 0, -1);     // 2.0, NaN, -3
  ExpectPoint(s->CP[4][5], 0, 0, 0.25f);  // +inf, -inf: not finite
  EXPECT_EQ(std::memcmp(&s->CP[32][7], &s->CP[0][7], sizeof(TVector3f)), 0);
  EXPECT_EQ(s->SP[3][5], 1);
  EXPECT_EQ(s->Count, 1);
  ExpectPoint(s->GP, 1, 0, -1);
}

TEST(PluginHost, ZeroResultLeavesWhatThePluginWrote) {
  PluginFolder folder({{"zero.plg", "returns_zero"}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 1);
  auto s = Cylinder();
  auto expected = NewSculptState();
  std::memcpy(expected.get(), s.get(), sizeof(TSPCtrlState));
  expected->CP[2][3].X = 2.0f;   // not clamped
  expected->CP[32][7].Y = 0.5f;  // seam not restored
  EXPECT_FALSE(host.Execute(0, nullptr, *s, StitchType::Sphere));
  EXPECT_EQ(std::memcmp(s.get(), expected.get(), sizeof(TSPCtrlState)), 0);
  EXPECT_FALSE(host.Execute(1, nullptr, *s, StitchType::Sphere));
  EXPECT_FALSE(host.Execute(-1, nullptr, *s, StitchType::Sphere));
}

TEST(PluginHost, UnknownAspectRatioFallsBackTo32x32) {
  PluginFolder folder({{"ar9.plg", "ar9"}});
  PluginHost host;
  ASSERT_EQ(host.LoadPlugins(folder.path()), 1);
  auto s = Cylinder(1);
  ASSERT_TRUE(host.Execute(0, nullptr, *s, StitchType::Sphere));
  EXPECT_EQ(s->AR, 0);
  const GridSize g = GridOf(*s);
  EXPECT_EQ(g.GridW, 33);
  EXPECT_EQ(g.GridH, 33);
  ExpectPoint(s->CP[32][5], 0.5f, 0.25f, 0.125f);  // the seam copies column 0
  ExpectPoint(s->CP[40][5], 0.3f, 0.3f, 0.3f);     // outside the grid: untouched
}

}  // namespace
}  // namespace tornex
