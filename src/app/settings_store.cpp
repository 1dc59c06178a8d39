#include "app/settings_store.h"

#include <string>
#include <variant>
#include <vector>

#include "files/export_options.h"

namespace tornex {
namespace {

// Every stored value once: its group, its key and the setting it holds. Load
// and save both walk this table; the export options' rows come from their
// own table (files/export_options.h).
using SettingField =
    std::variant<int Settings::*, double Settings::*, bool Settings::*, std::string Settings::*>;
struct SettingKey {
  std::string group;
  std::string key;
  SettingField field;
};

std::vector<SettingKey> MakeSettingKeys() {
  std::vector<SettingKey> keys = {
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
  };
  for (const ExportOption& o : ExportOptions())
    keys.push_back({o.settingsGroup, o.settingsKey,
                    std::visit([](auto member) { return SettingField(member); }, o.field)});
  return keys;
}

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = MakeSettingKeys();
  return keys;
}

QString PathOf(const SettingKey& k) {
  return QString::fromStdString(k.group + "/" + k.key);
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
  for (const SettingKey& k : SettingKeys()) {
    const QVariant x = st.value(PathOf(k));
    if (!x.isValid()) continue;
    std::visit([&](auto member) { ReadValue(x, s.*member); }, k.field);
  }
  CheckSettings(s);
  CheckExportOptions(s);
  return s;
}

void SaveSettings(QSettings& st, const Settings& settings, bool maximized) {
  Settings s = settings;
  s.MaximizedWindow = maximized;
  for (const SettingKey& k : SettingKeys())
    std::visit([&](auto member) { WriteValue(st, PathOf(k), s.*member); }, k.field);
  st.sync();
}

}  // namespace tornex
