#include "model/sculpt_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/numeric.h"
#include "imaging/picture_error.h"
#include "model/model_error.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

constexpr char kSculptMapAuthor[] = "ORVEL PROJECT";
constexpr int kSampleSteps[] = {2, 4, 8, 16};

// Width / height of each aspect ratio's picture, in tag order; compared exactly.
constexpr double kProportions[kAspectRatioCount] = {1, 4, 16, 64, 0.25, 0.0625, 0.015625};

// The low 8 bits of Round(level), level first rounded to a single float; a
// coordinate that is not finite counts as 0.
uint8_t EncodeLevel(double level) {
  const double r = std::nearbyint(static_cast<double>(static_cast<float>(level)));
  double m = std::fmod(r, 256.0);
  if (m < 0) m += 256.0;
  return static_cast<uint8_t>(m);
}

// The inverted red is read as such, not negated, so that level 127 reads as +0, never -0.
float DecodeLevel(int channel, bool inverted) {
  return static_cast<float>(inverted ? CoordOfInvLevel<long double>(channel)
                                     : CoordOfLevel<long double>(channel));
}

// Fills a grid point from the pixel at (x, y).
TVector3f DecodePixel(const TVCLBitmapEx& pic, int x, int y) {
  const uint8_t* p = pic.ScanLine(y) + size_t(x) * 4;
  return {DecodeLevel(p[1], false), DecodeLevel(p[2], true), DecodeLevel(p[0], false)};
}

// The pixel (from the top) that the viewer's finest level of detail reads for
// grid point (i, j). The viewer walks profile point t = GridW - 1 - i across
// and path point s = GridH - 1 - j up from the bottom row, takes column
// t / (T - 1) * width and row s / (S - 1) * height in single floats, truncated,
// then lets the type decide what the one-past-the-end column and row mean.
struct MapPixel {
  int X, Y;
};
MapPixel ViewerPixel(int width, int height, const GridSize& g, StitchType type, int i, int j) {
  const int t = g.GridW - 1 - i, sv = g.GridH - 1 - j;
  int x =
      static_cast<int>(static_cast<float>(t) / static_cast<float>(g.GridW - 1) * static_cast<float>(width));
  int y =
      static_cast<int>(static_cast<float>(sv) / static_cast<float>(g.GridH - 1) * static_cast<float>(height));
  const bool edgeRow = y == 0 || y == height;
  if (y == height) y = JoinsRows(type) ? 0 : height - 1;
  // A sphere's first and last path rows pinch to the middle of their pixel row.
  if (HasPoles(type) && edgeRow) x = width / 2;
  if (x == width) x = JoinsSeam(type) ? 0 : width - 1;
  return {x, height - 1 - y};
}

// A map with fewer pixels than our grid has points: the viewer reads it as a
// grid `f` times coarser each way (see ViewerGridOf). Those points go to every
// f-th point of ours, and the points between lie on the viewer's two triangles
// of each coarse cell, split along the same diagonal as our cells (from (i, j)
// to (i + 1, j + 1)), so our finer triangles tile exactly the surface it shows.
void ReadCoarseMap(TSPCtrlState& s, const TVCLBitmapEx& pic, const GridSize& g, StitchType type, int f) {
  const auto [cw, ch] = CoarseFaces(g, f);
  GridSize coarse = g;
  coarse.GridW = cw + 1;
  coarse.GridH = ch + 1;
  std::vector<TVector3f> points(size_t(coarse.GridW) * size_t(coarse.GridH));
  for (int ic = 0; ic < coarse.GridW; ++ic)
    for (int jc = 0; jc < coarse.GridH; ++jc) {
      const MapPixel p = ViewerPixel(pic.Width(), pic.Height(), coarse, type, ic, jc);
      points[size_t(ic) * size_t(coarse.GridH) + size_t(jc)] = DecodePixel(pic, p.X, p.Y);
    }
  auto point = [&](int ic, int jc) { return points[size_t(ic) * size_t(coarse.GridH) + size_t(jc)]; };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const int I = std::min(i / f, cw - 1), J = std::min(j / f, ch - 1);
      const double u = double(i - I * f) / f, v = double(j - J * f) / f;
      const TVector3f a = point(I, J), d = point(I + 1, J + 1);
      // Below the diagonal the cell's corner (I + 1, J), above it (I, J + 1).
      const TVector3f b = u >= v ? point(I + 1, J) : point(I, J + 1);
      const double along = u >= v ? u : v, across = u >= v ? v : u;
      auto mix = [&](float pa, float pb, float pd) {
        return static_cast<float>(pa + along * (double(pb) - pa) + across * (double(pd) - pb));
      };
      s.CP[i][j] = {mix(a.X, b.X, d.X), mix(a.Y, b.Y, d.Y), mix(a.Z, b.Z, d.Z)};
    }
}

// --- Detection by continuity ----------------------------------------------------

// How far apart two levels may be and still count as meant equal or as
// continuing a curve. The strict judge takes a map's pixels as they are, give
// or take the rounding of the levels: each level is rounded by up to half a
// level, each step between two of them by up to one. The tolerant judge adds
// the noise measured on the map itself (MapNoise), which a lossy format or a
// baker's rounding leaves.
struct Tolerance {
  double PoleSpread = 2;  // the largest spread of a channel along a row that is one colour
  double Continuity = 2;  // how far a step across an edge may stray from the steps beside it
  double EqualMean = 0;   // the mean difference of two edge lines that are meant equal
  double EqualMax = 0;    // and their largest difference
  // The share of an edge's checks that may miss: noise concentrates at a few
  // pixels (a lossy format's block borders), where a real gap shows everywhere.
  double MissShare = 0;
};

constexpr Tolerance kStrict{};

// Noise above this is a map's own (a lossy format, noise added); below it,
// only the levels' rounding.
constexpr double kNoiseFloor = 0.2;

Tolerance TolerantFor(double noise) {
  Tolerance t;
  // Lines one level apart are a baker's rounding; beyond that, whatever the
  // noise allows. The factors were set on maps of every type made lossy by
  // JPEG at quality 75 to 100 and by +-1 noise, and on open maps alike.
  t.EqualMean = 1 + 8 * noise;
  t.EqualMax = 1 + 16 * noise;
  t.PoleSpread = 2 + 16 * noise;
  t.Continuity = 2 + 16 * noise;
  // Below the floor the noise is the levels' rounding: every line must hold.
  if (noise > kNoiseFloor) t.MissShare = 0.3;
  return t;
}

int Level(const TVCLBitmapEx& pic, int x, int y, int c) {
  return pic.ScanLine(y)[4 * size_t(x) + size_t(c)];
}

// The map's noise in levels: for each pixel and channel, how far it is from
// what a clean map would hold there, taken as the nearer of two models (its
// nearest neighbour, as in a map of blocks; the line through the neighbours
// on either side, as in a smooth bake), clipped at 4 levels so that the
// surface's creases do not count, then averaged. 0 for a map of exact blocks,
// about the rounding for a smooth bake.
double MapNoise(const TVCLBitmapEx& pic) {
  const int w = pic.Width(), h = pic.Height();
  if (w < 3 || h < 3) return 0;
  constexpr double kClip = 8;
  // Blocks: each point's e x e pixels centred on a pixel corner, as our maps are written.
  const int e = std::max(2, SculptMapLayoutOf(w, h).SampleStep), half = e / 2;
  double blocks = 0;
  for (int by = 0; by * e - half < h; ++by)
    for (int bx = 0; bx * e - half < w; ++bx) {
      const int y0 = std::max(0, by * e - half), y1 = std::min(h, by * e + half);
      const int x0 = std::max(0, bx * e - half), x1 = std::min(w, bx * e + half);
      for (int c = 0; c < 3; ++c) {
        double mean = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) mean += Level(pic, x, y, c);
        mean /= double((y1 - y0) * (x1 - x0));
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) blocks += std::min(kClip, std::fabs(Level(pic, x, y, c) - mean));
      }
    }
  blocks /= 3.0 * w * h;
  double smooth = 0;
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = 2 * Level(pic, x, y, c);
        const int across = std::abs(Level(pic, x - 1, y, c) + Level(pic, x + 1, y, c) - v);
        const int down = std::abs(Level(pic, x, y - 1, c) + Level(pic, x, y + 1, c) - v);
        smooth += std::min(kClip, std::min(across, down) / 2.0);
      }
  smooth /= 3.0 * (w - 2) * (h - 2);
  return std::min(blocks, smooth);
}

// The pixels the viewer's finest level of detail reads, before any edge rule:
// its vertex columns from the left, and its vertex rows from the bottom up
// (as pixel rows from the top), each without the closing one, which the type
// decides (the first column again, the first row again, or the top row).
struct EdgeSamples {
  std::vector<int> Columns, Rows;
  // Three of each are needed to compare a step across an edge with the steps beside it.
  bool Usable() const { return Columns.size() >= 3 && Rows.size() >= 3; }
};

EdgeSamples ViewerSamplesOf(const TVCLBitmapEx& pic) {
  const int w = pic.Width(), h = pic.Height();
  const ViewerGrid v = ViewerGridOf(w, h);
  EdgeSamples e;
  for (int t = 0; t < v.Columns; ++t)
    e.Columns.push_back(
        std::min(w - 1, static_cast<int>(static_cast<float>(t) / static_cast<float>(v.Columns) * float(w))));
  for (int s = 0; s < v.Rows; ++s)
    e.Rows.push_back(
        h - 1 -
        std::min(h - 1, static_cast<int>(static_cast<float>(s) / static_cast<float>(v.Rows) * float(h))));
  return e;
}

// Counts the checks of one edge and those that missed; the edge holds when
// no more than the tolerated share missed.
struct Misses {
  int Checks = 0, Missed = 0;
  void Add(bool held) {
    ++Checks;
    if (!held) ++Missed;
  }
  bool Within(const Tolerance& t) const { return Missed <= t.MissShare * Checks; }
};

// A closed edge continues the surface: in every channel, the step across it
// (from the last sample to the first) lies between the steps beside it, as on
// any smooth curve sampled evenly. level(k) gives the k-th of n samples.
template <typename LevelAt>
bool StepFits(LevelAt level, size_t n, const Tolerance& t) {
  for (int c = 0; c < 3; ++c) {
    const int across = level(0, c) - level(n - 1, c);
    const int first = level(1, c) - level(0, c), last = level(n - 1, c) - level(n - 2, c);
    if (across < std::min(first, last) - t.Continuity || across > std::max(first, last) + t.Continuity)
      return false;
  }
  return true;
}

// Every row the viewer reads crosses the seam (last vertex column to the
// first) as it crosses the columns beside it.
bool SeamCloses(const TVCLBitmapEx& pic, const EdgeSamples& e, const Tolerance& t) {
  std::vector<int> rows = e.Rows;
  rows.push_back(0);  // the top row, which every type but the torus reads
  Misses m;
  for (int y : rows)
    m.Add(StepFits([&](size_t k, int c) { return Level(pic, e.Columns[k], y, c); }, e.Columns.size(), t));
  return m.Within(t);
}

// The same down every column the viewer reads, from its top vertex row to its bottom one.
bool RowsClose(const TVCLBitmapEx& pic, const EdgeSamples& e, const Tolerance& t) {
  Misses m;
  for (int x : e.Columns)
    m.Add(StepFits([&](size_t k, int c) { return Level(pic, x, e.Rows[k], c); }, e.Rows.size(), t));
  return m.Within(t);
}

// Two edge lines of n pixels, the k-th pixels at a(k) and b(k), meant equal.
template <typename PixelA, typename PixelB>
bool LinesEqual(const TVCLBitmapEx& pic, int n, PixelA a, PixelB b, const Tolerance& t) {
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const auto [xa, ya] = a(k);
    const auto [xb, yb] = b(k);
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(Level(pic, xa, ya, c) - Level(pic, xb, yb, c));
      if (d > t.EqualMax) return false;
      sum += d;
    }
  }
  return sum <= t.EqualMean * 3 * n;
}

// The largest step between two pixel rows, column by column, the channels
// taken as coordinates.
double RowStep(const TVCLBitmapEx& pic, const std::vector<int>& columns, int y1, int y2) {
  double step = 0;
  for (int x : columns) {
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
      const double d = Level(pic, x, y1, c) - Level(pic, x, y2, c);
      sum += d * d;
    }
    step = std::max(step, std::sqrt(sum));
  }
  return step;
}

// The spread of channel c along a pixel row, at the given columns.
int RowSpread(const TVCLBitmapEx& pic, const std::vector<int>& columns, int y, int c) {
  int lo = 255, hi = 0;
  for (int x : columns) {
    lo = std::min(lo, Level(pic, x, y, c));
    hi = std::max(hi, Level(pic, x, y, c));
  }
  return hi - lo;
}

// A row the viewer pinches to a pole closes there: a ring at most half the
// size of the next row's in every channel (rings shrink towards a pole, so this
// one closes within one more step), and no farther from the next row than
// that row is from the one after.
bool ClosesToPole(const TVCLBitmapEx& pic, const std::vector<int>& columns, int end, int next, int after,
                  const Tolerance& t) {
  for (int c = 0; c < 3; ++c)
    if (2 * RowSpread(pic, columns, end, c) > RowSpread(pic, columns, next, c) + 2 * t.Continuity)
      return false;
  return RowStep(pic, columns, end, next) <= RowStep(pic, columns, next, after) + t.Continuity;
}

// The type the map's edges show, judged with the given tolerance.
StitchType DetectWith(const TVCLBitmapEx& pic, const EdgeSamples& e, const Tolerance& t) {
  const int w = pic.Width(), h = pic.Height();
  std::vector<int> everyColumn(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) everyColumn[size_t(x)] = x;
  // A pole row: one colour give or take the noise; the viewer pinches it to one point anyway.
  auto oneColour = [&](int y) {
    for (int c = 0; c < 3; ++c)
      if (RowSpread(pic, everyColumn, y, c) > t.PoleSpread) return false;
    return true;
  };
  auto pole = [&](bool top) {
    if (oneColour(top ? 0 : h - 1)) return true;
    if (!e.Usable()) return false;
    const size_t n = e.Rows.size();
    return top ? ClosesToPole(pic, e.Columns, 0, e.Rows[n - 1], e.Rows[n - 2], t)
               : ClosesToPole(pic, e.Columns, e.Rows[0], e.Rows[1], e.Rows[2], t);
  };
  const bool equalColumns = LinesEqual(
      pic, h,
      [](int y) {
        return std::pair{0, y};
      },
      [&](int y) {
        return std::pair{w - 1, y};
      },
      t);
  const bool equalRows = LinesEqual(
      pic, w,
      [](int x) {
        return std::pair{x, 0};
      },
      [&](int x) {
        return std::pair{x, h - 1};
      },
      t);
  const bool seamCloses = equalColumns || (e.Usable() && SeamCloses(pic, e, t));
  if (pole(true) && pole(false)) {
    // Both poles at one point with the rows between closing round the seam:
    // the first row and the last are the same, as a torus joins them.
    return equalRows && seamCloses && oneColour(0) ? StitchType::Torus : StitchType::Sphere;
  }
  if (!seamCloses) return StitchType::Plane;
  if (!equalRows && !(e.Usable() && RowsClose(pic, e, t))) return StitchType::Cylinder;
  return StitchType::Torus;
}

}  // namespace

SculptMapReadResult FallBackToInitialShape(TSPCtrlState& s, std::error_code code, std::string reason) {
  MakeInitialShape(s.CP, GridOf(s));
  SculptMapReadResult r;
  r.FellBack = true;
  r.Reason = std::move(reason);
  r.Code = code;
  return r;
}

TVCLBitmapEx MakeSculptMapPicture(const TSPCtrlState& s, const Settings& settings,
                                  const std::optional<Stitching>& stitch) {
  const GridSize g = GridOf(s);
  const int a = settings.TgaSize >= 128 ? 4 : 2;
  const int half = a / 2;
  TVCLBitmapEx pic(a * (g.GridW - 1), a * (g.GridH - 1));
  pic.AlphaDefined = true;
  pic.Author = kSculptMapAuthor;
  if (stitch) pic.StitchingText = StitchingText(*stitch);
  const uint8_t alpha = settings.SculptTransparent ? 0 : 255;
  for (int y = 0; y < pic.Height(); ++y) {
    const int j = (y + half) / a;
    uint8_t* p = pic.ScanLine(y);
    for (int x = 0; x < pic.Width(); ++x, p += 4) {
      const int k = (x + half) / a;
      const TVector3f& v = s.CP[g.GridW - 1 - k][j];
      const double X = FiniteOrZero(v.X), Y = FiniteOrZero(v.Y), Z = FiniteOrZero(v.Z);
      p[0] = EncodeLevel(LevelOf<double>(Z));
      p[1] = EncodeLevel(LevelOf<double>(X));
      p[2] = EncodeLevel(InvLevelOf<double>(Y));
      p[3] = alpha;
    }
  }
  return pic;
}

StitchDetection DetectStitching(const TVCLBitmapEx& pic) {
  if (pic.Width() <= 0 || pic.Height() <= 0) return {};
  const EdgeSamples e = ViewerSamplesOf(pic);
  StitchDetection d;
  d.Noise = MapNoise(pic);
  const StitchType strict = DetectWith(pic, e, kStrict);
  d.Type = DetectWith(pic, e, TolerantFor(d.Noise));
  d.Tolerant = d.Type != strict;
  return d;
}

StitchType DetectStitchType(const TVCLBitmapEx& pic) {
  return DetectStitching(pic).Type;
}

SculptMapLayout SculptMapLayoutOf(int width, int height) {
  SculptMapLayout layout;
  if (width <= 0 || height <= 0) {
    layout.Code = ModelErrorCode::EmptyMap;
    layout.Reason = "the picture is empty";
    return layout;
  }
  const double proportion = static_cast<double>(width) / static_cast<double>(height);
  for (int t = 0; t < kAspectRatioCount; ++t)
    if (proportion == kProportions[t]) {
      layout.AR = t;
      break;
    }
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (layout.AR < 0) {
    layout.Code = ModelErrorCode::NoAspectRatio;
    layout.Reason = "a " + size + " picture has the proportions of no aspect ratio";
    return layout;
  }
  const GridSize g = GridSizeOf(layout.AR);
  const int columns = g.GridW - 1;
  for (int e : kSampleSteps)
    if (width == e * columns) layout.SampleStep = e;
  if (layout.SampleStep == 0 && width < 2 * columns) {
    // Too few pixels for every point: the viewer builds a coarser grid. When
    // ours divides it evenly both ways, the grid can hold the very surface.
    const ViewerGrid v = ViewerGridOf(width, height);
    if (v.Columns > 0 && v.Rows > 0 && columns % v.Columns == 0 && (g.GridH - 1) % v.Rows == 0 &&
        columns / v.Columns == (g.GridH - 1) / v.Rows) {
      layout.SampleStep = width / v.Columns;
      layout.Coarseness = columns / v.Columns;
    }
  }
  if (layout.SampleStep == 0) {
    layout.Code = ModelErrorCode::NoSampleStep;
    layout.Reason = "a " + size + " picture fits no sample step of aspect ratio " +
                    AspectRatioName(layout.AR) + " (widths " + std::to_string(2 * columns) + " to " +
                    std::to_string(16 * columns) + ")";
    return layout;
  }
  layout.Usable = true;
  return layout;
}

ViewerGrid ViewerGridOf(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // The finest level allows 32 x 32 faces; the map, a quarter of its pixels.
  const int vertices = static_cast<int>(std::min<int64_t>(int64_t(width) * height / 4, 1024));
  if (vertices <= 0) return {};
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  int rows = static_cast<int>(std::sqrt(static_cast<float>(vertices) / ratio));
  rows = std::max(rows, 4);
  const int columns = std::max(vertices / rows, 4);
  rows = vertices / columns;
  return {columns, rows};
}

SculptMapReadResult ReadSculptMapPicture(TSPCtrlState& s, const TVCLBitmapEx& pic, bool blenderLayout,
                                         StitchType type) {
  const SculptMapLayout layout = SculptMapLayoutOf(pic.Width(), pic.Height());
  // A picture that names an aspect ratio but fits no sample step keeps the
  // old one too, so AR and the grid size always agree.
  if (!layout.Usable) return FallBackToInitialShape(s, layout.Code, layout.Reason);

  s.AR = layout.AR;
  const GridSize g = GridOf(s);
  const int e = layout.SampleStep;
  if (layout.Coarseness > 1) {
    ReadCoarseMap(s, pic, g, type, layout.Coarseness);
  } else if (blenderLayout && type == StitchType::Sphere) {
    const TVector3f top = DecodePixel(pic, 0, 0);
    const TVector3f bottom = DecodePixel(pic, pic.Width() - 1, pic.Height() - 1);
    for (int i = 0; i < g.GridW; ++i) {
      s.CP[i][0] = top;
      s.CP[i][g.GridH - 1] = bottom;
    }
    for (int j = 1; j <= g.GridH - 2; ++j) {
      for (int k = 0; k <= g.GridW - 2; ++k) s.CP[g.GridW - 1 - k][j] = DecodePixel(pic, e * k, e * j);
      s.CP[0][j] = s.CP[g.GridW - 1][j];
    }
  } else if (blenderLayout) {
    // The open rows are read like the others, the last one from the bottom
    // pixel row; an open side takes its own column from the right edge.
    const int rows = JoinsRows(type) ? g.GridH - 1 : g.GridH;
    for (int j = 0; j < rows; ++j) {
      const int y = std::min(e * j, pic.Height() - 1);
      for (int k = 0; k <= g.GridW - 2; ++k) s.CP[g.GridW - 1 - k][j] = DecodePixel(pic, e * k, y);
      s.CP[0][j] = JoinsSeam(type) ? s.CP[g.GridW - 1][j] : DecodePixel(pic, pic.Width() - 1, y);
    }
    if (JoinsRows(type))
      for (int i = 0; i < g.GridW; ++i) s.CP[i][g.GridH - 1] = s.CP[i][0];
  } else {
    for (int i = 0; i < g.GridW; ++i)
      for (int j = 0; j < g.GridH; ++j) {
        const MapPixel p = ViewerPixel(pic.Width(), pic.Height(), g, type, i, j);
        s.CP[i][j] = DecodePixel(pic, p.X, p.Y);
      }
  }
  SculptMapReadResult r;
  r.SampleStep = e;
  r.Coarseness = layout.Coarseness;
  r.Stitch = type;
  return r;
}

SculptMapReadResult ReadSculptMap(TSPCtrlState& s, const TVCLBitmapEx& pic, bool blenderLayout,
                                  std::optional<StitchType> type) {
  const MapStitching st = StitchingOfMap(pic, type);
  SculptMapReadResult r = ReadSculptMapPicture(s, pic, blenderLayout, st.Stitch.Type);
  if (r.FellBack) return r;
  r.Source = st.Source;
  r.StitchTolerant = st.Tolerant;
  r.Mirror = st.Stitch.Mirror;
  r.Invert = st.Stitch.Invert;
  r.Gamma = pic.Gamma;
  return r;
}

const char* StitchSourceName(StitchSource source) {
  switch (source) {
    case StitchSource::Stored:
      return "stored";
    case StitchSource::Given:
      return "given";
    case StitchSource::Detected:
      break;
  }
  return "detected";
}

MapStitching StitchingOfMap(const TVCLBitmapEx& pic, std::optional<StitchType> given) {
  MapStitching m;
  const std::optional<Stitching> stored = ParseStitchingText(pic.StitchingText);
  if (stored) {
    m.Stitch = *stored;
    m.Source = StitchSource::Stored;
  }
  if (given) {
    m.Stitch.Type = *given;
    m.Source = StitchSource::Given;
  } else if (!stored) {
    const StitchDetection d = DetectStitching(pic);
    m.Stitch.Type = d.Type;
    m.Tolerant = d.Tolerant;
  }
  return m;
}

std::string GammaNote(double gamma) {
  // gAMA holds 1/100000 steps: five decimals say it exactly, and "1.0" reads as a gamma.
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", gamma);
  std::string number = text;
  while (number.back() == '0' && number[number.size() - 2] != '.') number.pop_back();
  return "this map carries gamma " + number + ": in-world its levels change; loaded as the viewer reads it";
}

}  // namespace tornex
