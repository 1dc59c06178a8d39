#pragma once
// The undo history: a fixed ring of 256 compact snapshots of the sculpt
// (about 8 MB). Pushing never allocates.

#include <cstdint>

#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

inline constexpr int kUndoSlots = 256;
inline constexpr int kMaxGridPoints = 1285;  // 257 x 5, the largest grid

// One snapshot; point (i, j) is element j * GridW + i of the snapshot's own grid.
struct UndoSnapshot {
  int32_t AR;
  int32_t Count;
  TVector3f GP;
  TVector3f CP[kMaxGridPoints];
  TVector3f DP[kMaxGridPoints];
  uint8_t SP[kMaxGridPoints];
  Stitching Stitch;  // changing the type alone is a step of its own
};

struct UndoHistory {
  int32_t current;  // slot now shown
  int32_t newest;   // newest slot: the end of the redo chain
  UndoSnapshot snapshots[kUndoSlots];
  uint8_t filled[kUndoSlots];  // 1 once a snapshot was pushed into the slot
};

// Each snapshot keeps the document's stitching with the grid; callers that do
// not track it store the sphere and ignore what a step restores.
void ResetHistory(UndoHistory& u, const TSPCtrlState& s, const Stitching& stitch);
void PushSnapshot(UndoHistory& u, const TSPCtrlState& s, const Stitching& stitch);
// A non-null stitch receives the stitching of the snapshot stepped to.
void UndoStep(UndoHistory& u, TSPCtrlState& s, Stitching* stitch = nullptr);
void RedoStep(UndoHistory& u, TSPCtrlState& s, Stitching* stitch = nullptr);
bool CanUndo(const UndoHistory& u);
bool CanRedo(const UndoHistory& u);

// Fills one slot from the state, as a push does.
void TakeSnapshot(UndoSnapshot& slot, const TSPCtrlState& s, const Stitching& stitch);
// Whether the state holds the slot's sculpt: the same aspect ratio, stitching
// and grid points (up to rounding noise no file records). The selection and
// the reference copy are not the sculpt.
bool SameSculpt(const UndoSnapshot& slot, const TSPCtrlState& s, const Stitching& stitch);

}  // namespace tornex
