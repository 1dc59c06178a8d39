#include "app/settings_store.h"

#include <string>
#include <variant>

namespace tornex {
namespace {

// Every stored value once: its group, its key and the setting it holds. Load
// and save both walk this table, so a new setting is one line here.
using SettingField =
    std::variant<int Settings::*, double Settings::*, bool Settings::*, std::string Settings::*>;
struct SettingKey {
  const char* group;
  const char* key;
  SettingField field;
};
const SettingKey kSettingKeys[] = {
    {"Setup", "View Level", &Settings::LodStep},
    {"Setup", "Zoom", &Settings::Zoom},
    {"Setup", "Pointer Size", &Settings::PointerSize},
    {"Setup", "Grid", &Settings::Grid},
    {"Setup", "RotateDegree", &Settings::RotateDegree},
    {"Setup", "TwistDegree", &Settings::TwistDegree},
    {"Setup", "Maximized Window", &Settings::MaximizedWindow},
    {"Setup", "PreViewZoom", &Settings::PreViewZoom},
    {"Setup", "TgaSize", &Settings::TgaSize},
    {"Setup", "SculptTransparent", &Settings::SculptTransparent},
    {"Setup", "Shaded Preview", &Settings::ShadedPreview},
    {"Setup", "Last Folder", &Settings::LastFolder},
    {"Collada", "Hard Angle", &Settings::HardAngle},
    {"Collada", "Scale", &Settings::ExportScale},
    {"Collada", "Optimize Mesh", &Settings::OptimizeMesh},
    {"Collada", "Save OBJ2", &Settings::SaveOBJ2},
    {"Collada", "Save LOD", &Settings::SaveLOD},
    {"Collada", "Save Cube Phisics", &Settings::SaveCubePhisics},
    {"Collada", "SL File Names", &Settings::SaveSLNames},
    {"Collada", "Save glTF", &Settings::SaveGLTF},
};

QString PathOf(const SettingKey& k) {
  return QString("%1/%2").arg(k.group, k.key);
}

// A value that cannot be read as its type leaves the setting as it is.
void ReadValue(const QVariant& x, int& v) {
  bool ok = false;
  const int r = x.toInt(&ok);
  if (ok) v = r;
}

void ReadValue(const QVariant& x, double& v) {
  bool ok = false;
  const double r = x.toDouble(&ok);
  if (ok) v = r;
}

void ReadValue(const QVariant& x, bool& v) {
  const QString t = x.toString().trimmed().toLower();
  if (t == "true" || t == "1")
    v = true;
  else if (t == "false" || t == "0")
    v = false;
}

void ReadValue(const QVariant& x, std::string& v) {
  v = x.toString().toStdString();
}

// An empty text is no value: it is not stored.
void WriteValue(QSettings& st, const QString& path, const std::string& v) {
  if (v.empty())
    st.remove(path);
  else
    st.setValue(path, QString::fromStdString(v));
}

template <typename T>
void WriteValue(QSettings& st, const QString& path, const T& v) {
  st.setValue(path, v);
}

}  // namespace

Settings LoadSettings(QSettings& st) {
  Settings s;
  for (const SettingKey& k : kSettingKeys) {
    const QVariant x = st.value(PathOf(k));
    if (!x.isValid()) continue;
    std::visit([&](auto member) { ReadValue(x, s.*member); }, k.field);
  }
  CheckSettings(s);
  return s;
}

void SaveSettings(QSettings& st, const Settings& settings, bool maximized) {
  Settings s = settings;
  s.MaximizedWindow = maximized;
  for (const SettingKey& k : kSettingKeys)
    std::visit([&](auto member) { WriteValue(st, PathOf(k), s.*member); }, k.field);
  st.sync();
}

}  // namespace tornex
