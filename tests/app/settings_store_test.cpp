// The settings file: the exact keys in their groups, and every value back as written.
#include "app/settings_store.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace tornex {
namespace {

// Round-trips the application's settings through an ini file in a temporary folder. Each test
// opens the file once in an inner block to write it, through SaveSettings or as raw strings, then
// opens it again to check the raw keys or what LoadSettings returns. The block matters: destroying
// the first QSettings flushes its pending changes to disk before the second one reads. GoogleTest
// builds a new fixture for each test, so none sees another's file.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // QSettings can be neither copied nor moved, so this must return the temporary directly, which
  // C++17 constructs in the caller's variable; returning a named local would not compile.
  QSettings store() const { return QSettings(dir_.filePath("store.ini"), QSettings::IniFormat); }
  QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, WritesTheKnownKeysInTheirGroups) {
  {
    QSettings st = store();
    SaveSettings(st, Settings{}, true);
  }
  QSettings st = store();
  EXPECT_EQ(st.childGroups(), QStringList({"Collada", "Setup"}));
  st.beginGroup("Setup");
  QStringList setup = st.childKeys();
  setup.sort();
  EXPECT_EQ(setup, QStringList({"Grid", "Maximized Window", "Pointer Size", "PreViewZoom", "RotateDegree",
                                "SculptTransparent", "Shaded Preview", "TgaSize", "TwistDegree", "View Level",
                                "Zoom"}));
  EXPECT_EQ(st.value("Maximized Window").toString(), "true");  // the window's state, not the setting
  st.endGroup();
  st.beginGroup("Collada");
  QStringList collada = st.childKeys();
  // The sort is case-sensitive, so "SL File Names" comes before the "Save" keys and "Save glTF"
  // after "Save OBJ2"; a new key must be added to the expected list in that order.
  collada.sort();
  EXPECT_EQ(collada, QStringList({"Hard Angle", "Optimize Mesh", "SL File Names", "Save Cube Phisics",
                                  "Save LOD", "Save OBJ2", "Save glTF", "Scale"}));
}

TEST_F(SettingsStoreTest, EveryValueComesBackAsWritten) {
  Settings s;
  s.LodStep = 4;
  s.Zoom = 7;
  s.PointerSize = 5;
  s.Grid = 8;
  s.RotateDegree = 15;
  s.TwistDegree = 45;
  s.PreViewZoom = 1.05;
  s.TgaSize = 128;
  s.SculptTransparent = true;
  s.ShadedPreview = true;
  // The ini format separates list items with commas, so this path must be quoted or escaped to
  // come back as one string; the umlaut tests non-ASCII text.
  s.LastFolder = "/home/ann/Sculpts, Ümlaut";
  s.HardAngle = 30.5;
  s.ExportScale = 2.5;
  s.OptimizeMesh = 2;
  s.SaveOBJ2 = true;
  s.SaveLOD = false;
  s.SaveCubePhisics = false;
  s.SaveSLNames = true;
  s.SaveGLTF = true;
  {
    QSettings st = store();
    SaveSettings(st, s, false);
  }
  QSettings st = store();
  const Settings r = LoadSettings(st);
  EXPECT_EQ(r.LodStep, 4);
  EXPECT_EQ(r.Zoom, 7);
  EXPECT_EQ(r.PointerSize, 5);
  EXPECT_EQ(r.Grid, 8);
  EXPECT_EQ(r.RotateDegree, 15);
  EXPECT_EQ(r.TwistDegree, 45);
  // Comes from the false passed to SaveSettings, as the test leaves s.MaximizedWindow unset.
  EXPECT_FALSE(r.MaximizedWindow);
  EXPECT_DOUBLE_EQ(r.PreViewZoom, 1.05);
  EXPECT_EQ(r.TgaSize, 128);
  EXPECT_TRUE(r.SculptTransparent);
  EXPECT_TRUE(r.ShadedPreview);
  EXPECT_EQ(r.LastFolder, "/home/ann/Sculpts, Ümlaut");
  EXPECT_DOUBLE_EQ(r.HardAngle, 30.5);
  EXPECT_DOUBLE_EQ(r.ExportScale, 2.5);
  EXPECT_EQ(r.OptimizeMesh, 2);
  EXPECT_TRUE(r.SaveOBJ2);
  EXPECT_FALSE(r.SaveLOD);
  EXPECT_FALSE(r.SaveCubePhisics);
  EXPECT_TRUE(r.SaveSLNames);
  EXPECT_TRUE(r.SaveGLTF);
}

// Unreadable values keep the defaults, type by type.
TEST_F(SettingsStoreTest, ValuesOfTheWrongTypeKeepTheDefaults) {
  {
    QSettings st = store();
    st.setValue("Setup/Zoom", "many");
    st.setValue("Setup/PreViewZoom", "fast");
    st.setValue("Setup/SculptTransparent", "perhaps");
    st.setValue("Collada/Save LOD", "0");
  }
  QSettings st = store();
  const Settings r = LoadSettings(st);
  // Comparing with a fresh Settings keeps the test valid when a default changes.
  const Settings d;
  EXPECT_EQ(r.Zoom, d.Zoom);
  EXPECT_DOUBLE_EQ(r.PreViewZoom, d.PreViewZoom);
  EXPECT_EQ(r.SculptTransparent, d.SculptTransparent);
  EXPECT_FALSE(r.SaveLOD);  // "0" reads as false
}

}  // namespace
}  // namespace tornex
