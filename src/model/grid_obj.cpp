/*
 * Writes a grid of control points as OBJ text and reads such text back. Only distinct points are
 * written, so seam, last-row and pole copies are left out and folded into the face indices;
 * reading fills them in again. The reader ignores faces and finds the grid from the number of
 * vertex lines, helped by a "# stitching" comment when there is one. Writer and reader must
 * therefore agree on point order and counts. When no grid fits or a vertex is malformed, the
 * reader installs an initial shape and reports the reason in its result.
 */
#include "model/grid_obj.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/float_chars.h"
#include "base/numeric.h"
#include "model/model_error.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

// Vertex counts of sphere files, indexed by aspect ratio. For a 257 x 5 grid it is 256 * 3 + 2 =
// 770: three rings without their seam copy, plus two poles.
constexpr int kVertexCounts[kAspectRatioCount] = {994, 962, 898, 770, 1010, 1018, 1022};
// The most any grid holds: an open 257 x 5 plane.
constexpr int kMaxVertexCount = 1285;

// "%1.8f" without the locale; a value that rounds to zero is written unsigned.
void AppendFixed8(std::string& out, float v) {
  // Large enough for the biggest float in fixed notation: a sign, 39 digits, the point and 8
  // decimals.
  char buf[64];
  auto r = FloatToChars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 8);
  std::string_view text(buf, size_t(r.ptr - buf));
  // -0.000000001 prints as "-0.00000000" and loses its sign here, so equal-looking zeros give
  // equal text.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  out.append(text);
}

void AppendInt(std::string& out, int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendVertexLine(std::string& out, const TVector3f& p) {
  out += "v ";
  AppendFixed8(out, p.X);
  out += ' ';
  AppendFixed8(out, p.Y);
  out += ' ';
  AppendFixed8(out, p.Z);
  out += "\r\n";
}

// Indices count from 1. The texture and normal slots stay empty, as in "f 1// 2// 3//".
void AppendFaceLine(std::string& out, int v1, int v2, int v3) {
  out += "f ";
  AppendInt(out, v1);
  out += "// ";
  AppendInt(out, v2);
  out += "// ";
  AppendInt(out, v3);
  out += "//\r\n";
}

// A field that is no number, or no finite one, reads as 0.
float ParseNumber(std::string_view f) {
  if (!f.empty() && f.front() == '+') f.remove_prefix(1);
  double v = 0;
  auto r = FloatFromChars(f.data(), f.data() + f.size(), v);
  // The number must fill the field completely, so "1.5x" reads as 0.
  if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v)) return 0.0f;
  const float fv = static_cast<float>(v);
  // A second test is needed because a finite double such as 1e300 has no finite float.
  return std::isfinite(fv) ? fv : 0.0f;
}

bool IsSeparator(char c) {
  // The cast keeps bytes from 0x80 up out of the separators where char is signed. Control
  // characters count as blanks, which also disposes of the '\r' before a line feed.
  return static_cast<unsigned char>(c) <= ' ';
}

// The distinct points of a stitching type, in file order: row by row, each row
// from column 0; a joined seam column or last row is left out.
int FileColumns(StitchType t, const GridSize& g) {
  return JoinsSeam(t) ? g.GridW - 1 : g.GridW;
}
int FileRows(StitchType t, const GridSize& g) {
  return JoinsRows(t) ? g.GridH - 1 : g.GridH;
}
int FileVertexCount(StitchType t, const GridSize& g) {
  // Each pole row collapses to one point and the inner rows drop their seam column.
  if (HasPoles(t)) return (g.GridW - 1) * (g.GridH - 2) + 2;
  return FileColumns(t, g) * FileRows(t, g);
}

// Fills the copies a type joins from their originals (CP only).
void FillJoinedCopies(TControlPoints& cp, StitchType t, const GridSize& g) {
  // Rows go first. When a type joins both ways, the corner in the last column and last row is then
  // copied from cp[0][GridH - 1], which the first loop has just filled.
  if (JoinsRows(t))
    for (int i = 0; i < g.GridW; ++i) cp[i][g.GridH - 1] = cp[i][0];
  if (JoinsSeam(t))
    for (int j = 0; j < g.GridH; ++j) cp[g.GridW - 1][j] = cp[0][j];
}

// The views point into the line given, so that text must outlive the result.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && IsSeparator(line[p])) ++p;
    if (p >= line.size()) break;
    const size_t start = p;
    while (p < line.size() && !IsSeparator(line[p])) ++p;
    words.push_back(line.substr(start, p - start));
  }
  return words;
}

// "# stitching TYPE [AR] [mirror] [invert]"; false for any other line.
bool ParseStitchingLine(std::string_view line, Stitching& st, int& ar) {
  const std::vector<std::string_view> w = Words(line);
  if (w.size() < 3 || w[0] != "#" || w[1] != "stitching") return false;
  const std::optional<StitchType> type = ParseStitchType(w[2]);
  if (!type) return false;
  // The outputs are written only once the type is recognised, so a rejected line leaves the
  // caller's values alone.
  st = Stitching{*type, false, false};
  // -1 tells the caller that no aspect ratio was named. Words that match nothing below are
  // ignored.
  ar = -1;
  for (size_t k = 3; k < w.size(); ++k) {
    if (w[k] == "mirror") st.Mirror = true;
    if (w[k] == "invert") st.Invert = true;
    for (int t = 0; t < kAspectRatioCount; ++t)
      if (w[k] == AspectRatioName(t)) ar = t;
  }
  return true;
}

std::string FormatOpenGridObj(const TSPCtrlState& s, const Stitching& st) {
  const GridSize g = GridOf(s);
  const int cols = FileColumns(st.Type, g), rows = FileRows(st.Type, g);
  // Cells across and down: a joined seam or row adds the cells that close it.
  const int cellsAcross = g.GridW - 1, cellsDown = g.GridH - 1;
  const int vertices = cols * rows, faces = 2 * cellsAcross * cellsDown;
  std::string out;
  // Rough sizes per line to limit reallocation; longer lines still fit, as the string grows.
  out.reserve(size_t(vertices) * 40 + size_t(faces) * 24 + 160);
  out += "# Exported from TORNEX PRO\r\no QUILO_ORVEL\r\n# stitching ";
  out += StitchTypeName(st.Type);
  out += ' ';
  out += AspectRatioName(s.AR);
  if (st.Mirror) out += " mirror";
  if (st.Invert) out += " invert";
  out += "\r\n# ";
  AppendInt(out, vertices);
  out += " vertices, ";
  AppendInt(out, faces);
  out += " faces\r\ng QUILO_default\r\n";
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) AppendVertexLine(out, s.CP[i][j]);
  // Grid point (i, j) is vertex 1 + j' cols + i', the joined copies folded onto their originals.
  auto v = [&](int i, int j) { return 1 + (j % rows) * cols + i % cols; };
  auto face = [&](int v1, int v2, int v3) { AppendFaceLine(out, v1, v2, v3); };
  // The same turn as the sphere's faces.
  for (int j = 0; j < cellsDown; ++j)
    for (int i = 0; i < cellsAcross; ++i) {
      face(v(i, j), v(i + 1, j), v(i + 1, j + 1));
      face(v(i, j), v(i + 1, j + 1), v(i, j + 1));
    }
  return out;
}

// A sphere as spheres were always written: poles once, no stitching line.
std::string FormatSphereGridObj(const TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  // a is the number of points in a ring and R the number of rings between the poles.
  const int a = g.GridW - 1, R = g.GridH - 2;
  std::string out;
  out.reserve(size_t(a * R + 2) * 40 + size_t(2 * a * R) * 24 + 128);
  out += "# Exported from TORNEX PRO\r\no QUILO_ORVEL\r\n# ";
  AppendInt(out, a * R + 2);
  out += " vertices, ";
  AppendInt(out, 2 * a * R);
  out += " faces\r\ng QUILO_default\r\n";
  auto vertex = [&](const TVector3f& p) { AppendVertexLine(out, p); };
  // One point stands for a whole pole row; ParseGridObj spreads it over all columns again.
  vertex(s.CP[0][0]);
  for (int j = 1; j <= g.GridH - 2; ++j)
    for (int i = 0; i <= g.GridW - 2; ++i) vertex(s.CP[i][j]);
  vertex(s.CP[g.GridW - 1][g.GridH - 1]);

  auto face = [&](int v1, int v2, int v3) { AppendFaceLine(out, v1, v2, v3); };
  // Ring r is grid row r + 1. Vertex 1 is the first pole, hence the offset of 2, and the column
  // wraps so that i = a, or i - 1 = -1, lands within the ring.
  auto v = [a](int r, int i) { return 2 + r * a + Mod(i, a); };
  for (int i = 0; i < a; ++i) face(1, v(0, i + 1), v(0, i));
  // R - 1 bands of 2a triangles plus two caps of a triangles make the 2aR faces announced above.
  for (int r = 0; r <= R - 2; ++r)
    for (int i = 0; i < a; ++i) {
      face(v(r, i), v(r, i + 1), v(r + 1, i + 1));
      face(v(r, i), v(r + 1, i + 1), v(r + 1, i));
    }
  for (int i = 0; i < a; ++i) face(v(R - 1, i), a * R + 2, v(R - 1, i - 1));
  return out;
}

}  // namespace

std::string FormatGridObj(const TSPCtrlState& s, const Stitching& st) {
  if (st.Type != StitchType::Sphere) return FormatOpenGridObj(s, st);
  std::string out = FormatSphereGridObj(s);
  // A plain sphere gets no stitching line and is recognised by its vertex count alone; only the
  // two flags make the line necessary.
  if (st.Mirror || st.Invert) {
    std::string line = "# stitching sphere " + std::string(AspectRatioName(s.AR));
    if (st.Mirror) line += " mirror";
    if (st.Invert) line += " invert";
    line += "\r\n";
    // Goes in right after the first line of the file, which is a comment too.
    out.insert(out.find("\r\n") + 2, line);
  }
  return out;
}

namespace {

// Vertex lines of an open type's file into CP, row by row.
GridObjReadResult ParseOpenGrid(TSPCtrlState& s, const std::vector<std::string>& lines, const Stitching& st) {
  const GridSize g = GridOf(s);
  const int cols = FileColumns(st.Type, g);
  GridObjReadResult result;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string_view> w = Words(lines[n]);
    // The words are the leading "v" and three numbers; extra values such as a weight or colours
    // are refused.
    if (w.size() != 4) {
      // Points from earlier lines may already be in CP, so the shape is made anew. Stitch is left
      // unset in the result, while s.AR keeps the grid the count fitted.
      MakeInitialShape(s.CP, g);
      FitGrid(s.CP, g);
      result.FellBack = true;
      result.Reason = "vertex " + std::to_string(n + 1) + " does not hold exactly three numbers";
      result.Code = ModelErrorCode::VertexNotThreeNumbers;
      return result;
    }
    // Line n goes to column n % cols and row n / cols, the order FormatOpenGridObj writes.
    // ParseGridObj has matched the line count to the grid, which keeps both indices in range.
    s.CP[int(n) % cols][int(n) / cols] = {ParseNumber(w[1]), ParseNumber(w[2]), ParseNumber(w[3])};
  }
  // Must wait until the originals are all read, since it copies from them.
  FillJoinedCopies(s.CP, st.Type, g);
  FitGrid(s.CP, g);
  result.Stitch = st;
  return result;
}

}  // namespace

GridObjReadResult ParseGridObj(TSPCtrlState& s, std::string_view text) {
  // Every vertex line, with decimal commas turned into points, and the first
  // stitching line; one past the largest grid ends the search.
  std::vector<std::string> lines;
  Stitching stitch;
  int namedAR = -1;
  bool stitchSeen = false;
  size_t pos = 0;
  // Up to 1286 lines are collected, one more than any grid holds, which is enough to know that the
  // file fits none.
  while (pos < text.size() && lines.size() <= size_t(kMaxVertexCount)) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // The blank after the 'v' keeps out "vn" and "vt" lines.
    if (line.size() >= 2 && line[0] == 'v' && (line[1] == ' ' || line[1] == '\t')) {
      std::string l(line);
      for (char& c : l)
        if (c == ',') c = '.';
      lines.push_back(std::move(l));
    } else if (!stitchSeen && !line.empty() && line[0] == '#') {
      // Other comment lines return false, so the search goes on until a valid stitching line turns
      // up.
      stitchSeen = ParseStitchingLine(line, stitch, namedAR);
    }
    pos = end + 1;
  }

  GridObjReadResult result;
  int ar = -1;
  if (!stitchSeen) {
    for (int t = 0; t < kAspectRatioCount; ++t)
      if (kVertexCounts[t] == static_cast<int>(lines.size())) ar = t;
  } else if (namedAR >= 0) {
    // A named grid must match the count exactly; on a mismatch no other grid is tried and ar stays
    // -1.
    if (FileVertexCount(stitch.Type, GridSizeOf(namedAR)) == static_cast<int>(lines.size())) ar = namedAR;
  } else {
    // Without a grid named, the first one the count fits (open types can be ambiguous).
    for (int t = kAspectRatioCount - 1; t >= 0; --t)
      if (FileVertexCount(stitch.Type, GridSizeOf(t)) == static_cast<int>(lines.size())) ar = t;
  }
  if (ar < 0) {
    // Set before GridOf(s) is called, so the replacement shape is made for grid 0 and not for the
    // old one.
    s.AR = 0;
    MakeInitialShape(s.CP, GridOf(s));
    FitGrid(s.CP, GridOf(s));
    result.FellBack = true;
    result.Code = ModelErrorCode::VertexCountFitsNoGrid;
    result.Reason = lines.size() > size_t(kMaxVertexCount)
                        ? "more than " + std::to_string(kMaxVertexCount) + " vertices fit no aspect ratio"
                        : std::to_string(lines.size()) + " vertices fit no aspect ratio";
    return result;
  }
  s.AR = ar;
  const GridSize g = GridOf(s);
  if (stitch.Type != StitchType::Sphere) return ParseOpenGrid(s, lines, stitch);
  result.Stitch = stitch;
  // k is the grid row and l the column that the next point goes to.
  int k = 0, l = 0;
  bool bad = false;
  int badLine = 0;
  for (size_t n = 0; n < lines.size() && k < g.GridH; ++n) {
    std::string_view line = lines[n];
    std::string_view fields[5];
    int count = 0;
    size_t p = 0;
    while (p < line.size()) {
      while (p < line.size() && IsSeparator(line[p])) ++p;
      if (p >= line.size()) break;
      const size_t start = p;
      while (p < line.size() && !IsSeparator(line[p])) ++p;
      if (count < 5) fields[count] = line.substr(start, p - start);
      ++count;
    }
    if (count != 4) {
      // Only the first bad line is remembered for the message.
      if (!bad) badLine = static_cast<int>(n) + 1;
      bad = true;
      // A bad line does not advance k and l, so later points land in the wrong place; that does
      // not matter, because the shape is replaced after the loop.
      continue;
    }
    const TVector3f point{ParseNumber(fields[1]), ParseNumber(fields[2]), ParseNumber(fields[3])};
    if (k == 0 || k == g.GridH - 1) {
      // A pole appears once in the file but fills its row in the grid.
      for (int i = 0; i < g.GridW; ++i) s.CP[i][k] = point;
      k = 1;
    } else {
      s.CP[l][k] = point;
      if (l == 0) s.CP[g.GridW - 1][k] = point;
      // GridW - 2 is the last column stored in the file; the one after it is the seam copy, set
      // when l was 0.
      if (l == g.GridW - 2) {
        l = 0;
        ++k;
      } else {
        ++l;
      }
    }
  }
  if (bad) {
    MakeInitialShape(s.CP, g);
    result.FellBack = true;
    result.Reason = "vertex " + std::to_string(badLine) + " does not hold exactly three numbers";
    result.Code = ModelErrorCode::VertexNotThreeNumbers;
  }
  // Runs for points that were read and for the replacement shape alike.
  FitGrid(s.CP, g);
  return result;
}

}  // namespace tornex
