/*
 * TORNEX PRO plug-in interface.
 *
 * A plug-in is a shared library named "*.plg" placed in the folder of the
 * `tornex` executable. It exports, with C linkage, the two functions declared
 * at the end of this header. The host passes a pointer to its one sculpt
 * control state; the byte layout below is fixed and must never change.
 *
 * This header compiles as C11 and as C++.
 */
#ifndef TORNEX_PLUGIN_H
#define TORNEX_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* Three single floats, 12 bytes, no gap. */
typedef struct TVector3f {
  float X;
  float Y;
  float Z;
} TVector3f;

#define TORNEX_GRID_MAX 257

/* Indexed [column][row]: the column is the slow index. Only the
 * GridW x GridH corner belongs to the sculpt. */
typedef TVector3f TControlPoints[TORNEX_GRID_MAX][TORNEX_GRID_MAX];
/* One byte per point: 0 false, 1 true. */
typedef uint8_t TSelectedPoints[TORNEX_GRID_MAX][TORNEX_GRID_MAX];

/* The sculpt control state: 1,651,248 bytes, little-endian. */
typedef struct TSPCtrlState {
  int32_t AR;         /* aspect-ratio tag 0..6 */
  int32_t Count;      /* number of distinct selected points */
  TVector3f GP;       /* centroid of the distinct selected points */
  TControlPoints CP;  /* the control-point grid: the sculpt itself */
  TControlPoints DP;  /* reference copy of CP taken after each completed change */
  TSelectedPoints SP; /* selection flag of each point */
  uint8_t Fill[3];    /* keeps the size a multiple of 4; no meaning */
} TSPCtrlState;

#ifdef __cplusplus
#define TORNEX_STATIC_ASSERT static_assert
#else
#define TORNEX_STATIC_ASSERT _Static_assert
#endif
TORNEX_STATIC_ASSERT(sizeof(TVector3f) == 12, "TVector3f is 12 bytes");
TORNEX_STATIC_ASSERT(sizeof(TControlPoints) == 792588, "TControlPoints is 792,588 bytes");
TORNEX_STATIC_ASSERT(sizeof(TSelectedPoints) == 66049, "TSelectedPoints is 66,049 bytes");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, AR) == 0, "AR at 0");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, Count) == 4, "Count at 4");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, GP) == 8, "GP at 8");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, CP) == 20, "CP at 20");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, DP) == 792608, "DP at 792,608");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, SP) == 1585196, "SP at 1,585,196");
TORNEX_STATIC_ASSERT(offsetof(TSPCtrlState, Fill) == 1651245, "fill at 1,651,245");
TORNEX_STATIC_ASSERT(sizeof(TSPCtrlState) == 1651248, "TSPCtrlState is 1,651,248 bytes");

#if defined(_WIN32)
#define TORNEX_PLUGIN_EXPORT __declspec(dllexport)
#else
#define TORNEX_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* The caption of the plug-in's command in the Tools menu: a zero-terminated
 * UTF-16 string that stays valid while the library is loaded. */
TORNEX_PLUGIN_EXPORT const char16_t* PluginName(void);

/* Runs the plug-in on the host's state. Returns non-zero when it changed the
 * state; the host then re-derives the grid size from AR, clamps the grid
 * (non-finite coordinates become 0), restores seams and poles and records an
 * undo step. `host` is an opaque handle of the host window. */
TORNEX_PLUGIN_EXPORT uint8_t PluginExec(void* host, TSPCtrlState* state);

typedef const char16_t* (*TPluginNameFunc)(void);
typedef uint8_t (*TPluginExecFunc)(void* host, TSPCtrlState* state);

#ifdef __cplusplus
}
#endif

#endif /* TORNEX_PLUGIN_H */
