// Whole-shape commands of the lathe editor that the other tabs share: twist,
// flip and the presets "Bevel", "Ball", "Cap" and "Cone".

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "editors/lathe.h"

namespace tornex {
namespace {

void TurnAboutZ(TVector3f& p, long double c, long double sn) {
  const long double x = p.X, y = p.Y;
  p.X = static_cast<float>(x * c - y * sn);
  p.Y = static_cast<float>(x * sn + y * c);
}

void SelectProfile(TSPCtrlState& s, const GridSize& g, bool on) {
  for (int j = 0; j < g.GridH; ++j) s.SP[0][j] = on ? 1 : 0;
}

// Ring rebuild of every row, then nothing selected, clamp and sync: the
// presets' closing steps.
void ClosePreset(TSPCtrlState& s, const GridSize& g, StitchType type) {
  LatheRebuildRings(s, type);
  SelectProfile(s, g, false);
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

}  // namespace

void TwistRows(TSPCtrlState& s, int first, int last, double degrees, StitchType type) {
  const GridSize g = GridOf(s);
  if (last < first) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, g.GridH - 1);
  // A range that lies wholly outside the grid twists nothing (and must not
  // divide by zero, which would wipe the grid through NaN).
  if (last >= first) {
    const long double step = degrees / 180.0L * std::numbers::pi_v<long double> / (last - first + 1);
    int c = 1;
    for (int i = first + 1; i <= g.GridH - 1; ++i) {
      const long double phi = step * c;
      const long double cs = std::cos(phi), sn = std::sin(phi);
      // The last row is a pole only on a sphere; elsewhere it is a ring like the others.
      if (i < g.GridH - 1 || !HasPoles(type)) {
        for (int t = 0; t < g.GridW; ++t) TurnAboutZ(s.CP[t][i], cs, sn);
      } else {
        TurnAboutZ(s.CP[0][i], cs, sn);
      }
      if (i < last) ++c;
    }
  }
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

void LatheFlip(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const int W = g.GridW, H = g.GridH;
  // Point (i, j) takes the turned point (W-1-i, H-1-j): in the linear order
  // i*H + j that is the mirror index, so the grid is flipped in place by pairs.
  const int n = W * H;
  auto at = [&](int l) -> TVector3f& { return s.CP[l / H][l % H]; };
  auto turned = [](const TVector3f& p) { return TVector3f{-p.X, p.Y, -p.Z}; };
  for (int l = 0; l <= (n - 1) / 2; ++l) {
    const int m = n - 1 - l;
    const TVector3f a = at(l), b = at(m);
    at(l) = turned(b);
    at(m) = turned(a);
  }
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

void LatheBevel(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const int C = g.CapRows, H = g.GridH;
  const long double k = std::sqrt(2.0L);
  auto r = [&](int j) { return AxisDistance(s.CP[0][j]); };
  auto z = [&](int j) { return static_cast<long double>(s.CP[0][j].Z); };
  SelectProfile(s, g, true);
  // Radius mostly from the wall neighbour, height mostly from the cap neighbour.
  SetProfileRadius(s, C, static_cast<double>(((k - 1) * r(C - 1) + r(C + 1)) / k));
  s.CP[0][C].Z = static_cast<float>(((k - 1) * z(C + 1) + z(C - 1)) / k);
  const int U = H - C - 1;
  SetProfileRadius(s, U, static_cast<double>(((k - 1) * r(H - C) + r(H - C - 2)) / k));
  s.CP[0][U].Z = static_cast<float>(((k - 1) * z(H - C - 2) + z(H - C)) / k);
  ClosePreset(s, g, type);
}

void LatheBallShape(TSPCtrlState& s, int kind, StitchType type) {
  if (kind < 0 || kind > 2) return;
  const GridSize g = GridOf(s);
  const int C = g.CapRows, H = g.GridH;
  const long double pi = std::numbers::pi_v<long double>;
  SelectProfile(s, g, true);
  const long double R = AxisDistance(s.CP[0][C]);
  auto place = [&](int row, long double radius, long double height) {
    SetProfileRadius(s, row, static_cast<double>(radius));
    s.CP[0][row].Z = static_cast<float>(height);
  };
  switch (kind) {
    case 0:  // sphere of radius R about the origin
      for (int i = 0; i < H; ++i) {
        const long double theta = i * pi / (H - 1);
        place(i, R * std::sin(theta), -R * std::cos(theta));
      }
      break;
    case 1:  // flat base at height 0, half sphere from the rim up to height R
      for (int i = 0; i <= C; ++i) s.CP[0][i].Z = 0;
      for (int m = C; m < H; ++m) {
        const long double theta = (static_cast<long double>(m - C) / (H - C - 1) + 1) * pi / 2;
        place(m, R * std::sin(theta), -R * std::cos(theta));
      }
      break;
    case 2:  // flat base at height -1, straight cone to the apex at +1
      for (int i = 0; i <= C; ++i) s.CP[0][i].Z = -1;
      for (int m = C; m < H; ++m) {
        const long double u = static_cast<long double>(H - 1 - m) / (H - C - 1);
        place(m, R * u, 1 - 2 * u);
      }
      break;
  }
  ClosePreset(s, g, type);
}

}  // namespace tornex
