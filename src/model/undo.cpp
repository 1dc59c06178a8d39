#include "model/undo.h"

#include <cmath>
#include <cstring>

#include "model/sculpt.h"

namespace tornex {
namespace {

void RestoreSnapshot(const UndoSnapshot& slot, TSPCtrlState& s, Stitching* stitch) {
  if (stitch) *stitch = slot.Stitch;
  s.AR = slot.AR;
  const GridSize g = GridSizeOf(slot.AR);
  int k = 0;
  for (int j = 0; j < g.GridH; ++j)
    for (int i = 0; i < g.GridW; ++i, ++k) {
      s.CP[i][j] = slot.CP[k];
      s.DP[i][j] = slot.DP[k];
      s.SP[i][j] = slot.SP[k];
    }
  s.GP = slot.GP;
  s.Count = slot.Count;
}

}  // namespace

void ResetHistory(UndoHistory& u, const TSPCtrlState& s, const Stitching& stitch) {
  std::memset(u.filled, 0, sizeof u.filled);
  u.current = 0;
  u.newest = 0;
  TakeSnapshot(u.snapshots[0], s, stitch);
}

void PushSnapshot(UndoHistory& u, const TSPCtrlState& s, const Stitching& stitch) {
  u.current = (u.current + 1) % kUndoSlots;
  u.newest = u.current;
  TakeSnapshot(u.snapshots[u.current], s, stitch);
  u.filled[u.current] = 1;
}

void UndoStep(UndoHistory& u, TSPCtrlState& s, Stitching* stitch) {
  u.current = (u.current + kUndoSlots - 1) % kUndoSlots;
  RestoreSnapshot(u.snapshots[u.current], s, stitch);
}

void RedoStep(UndoHistory& u, TSPCtrlState& s, Stitching* stitch) {
  u.current = (u.current + 1) % kUndoSlots;
  RestoreSnapshot(u.snapshots[u.current], s, stitch);
}

bool CanUndo(const UndoHistory& u) {
  return u.filled[u.current] != 0 && (u.current + kUndoSlots - 1) % kUndoSlots != u.newest;
}

bool CanRedo(const UndoHistory& u) {
  return u.filled[(u.current + 1) % kUndoSlots] != 0 && u.current != u.newest;
}

void TakeSnapshot(UndoSnapshot& slot, const TSPCtrlState& s, const Stitching& stitch) {
  slot.AR = s.AR;
  slot.Stitch = stitch;
  slot.Count = s.Count;
  slot.GP = s.GP;
  const GridSize g = GridOf(s);
  int k = 0;
  for (int j = 0; j < g.GridH; ++j)
    for (int i = 0; i < g.GridW; ++i, ++k) {
      slot.CP[k] = s.CP[i][j];
      slot.DP[k] = s.DP[i][j];
      slot.SP[k] = s.SP[i][j];
    }
}

bool SameSculpt(const UndoSnapshot& slot, const TSPCtrlState& s, const Stitching& stitch) {
  if (slot.AR != s.AR || !(slot.Stitch == stitch)) return false;
  // Far below what any file records: the rounding noise of the initial
  // cylinder's seam (sin 2 pi), which the first seam sync evens out, is no change.
  constexpr float kNoise = 1e-9f;
  auto same = [](float a, float b) { return std::fabs(a - b) <= kNoise; };
  const GridSize g = GridOf(s);
  int k = 0;
  for (int j = 0; j < g.GridH; ++j)
    for (int i = 0; i < g.GridW; ++i, ++k) {
      const TVector3f &a = slot.CP[k], &b = s.CP[i][j];
      if (!same(a.X, b.X) || !same(a.Y, b.Y) || !same(a.Z, b.Z)) return false;
    }
  return true;
}

}  // namespace tornex
