#include "editors/template_text.h"

#include <cmath>
#include <vector>

#include "base/io_error.h"
#include "base/numeric.h"
#include "editors/profile_builds.h"
#include "editors/text_lines.h"
#include "model/levels.h"

namespace tornex {
namespace {

constexpr std::string_view kTornexHeader = "--TORNEX DATA V3";
constexpr std::string_view kTornexEnd = "--END OF TORNEX DATA V3";
constexpr std::string_view kPressolinHeader = "--PRESSOLIN DATA V3";
constexpr std::string_view kPressolinEnd = "--END OF PRESSOLIN DATA V3";
constexpr std::string_view kKurvHeader = "--KURV DATA V1";
constexpr std::string_view kKurvEnd = "--END OF KURV DATA V1";

using Lines = std::vector<std::string>;

// --- Writing ---

float Finite(float c) {
  return FiniteOrZero(c);
}

struct TextBuilder {
  std::string text;
  void Line(std::string_view s) {
    text += s;
    text += "\r\n";
  }
  void Data(float a, float b) {
    text += FormatGeneral(a);
    text += '\t';
    text += FormatGeneral(b);
    text += "\r\n";
  }
  void Data(float a, float b, float c, float d) {
    text += FormatGeneral(a);
    text += '\t';
    text += FormatGeneral(b);
    text += '\t';
    Data(c, d);
  }
};

float RadiusLevel(const TVector3f& p) {
  const double x = Finite(p.X), y = Finite(p.Y);
  return static_cast<float>(std::sqrt(x * x + y * y) * kLevelScale);
}
float UpLevel(float c) {
  return static_cast<float>(LevelOf<double>(Finite(c)));
}
float DownLevel(float c) {
  return InvLevel(Finite(c));
}

// --- Reading ---

// A coordinate from a level; a value that does not fit a float becomes 0.
float Coord(double v) {
  return FiniteOrZero(static_cast<float>(v));
}

int FindExactLine(const Lines& lines, std::string_view header) {
  for (size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == header) return static_cast<int>(k);
  return -1;
}

// The data lines run from the line after the header up to the end line or
// the end of the file.
struct DataBlock {
  int first;  // index of the first data line
  int count;
  bool ended;
};
DataBlock FindData(const Lines& lines, int header, std::string_view end) {
  DataBlock b{header + 1, 0, false};
  for (size_t k = size_t(header) + 1; k < lines.size(); ++k) {
    if (lines[k] == end) {
      b.ended = true;
      break;
    }
    ++b.count;
  }
  return b;
}

[[noreturn]] void Refuse(int status, const std::string& why) {
  throw DecodeError(TemplateStatusCode{status}, why);
}

std::string Quoted(std::string_view s) {
  std::string q(1, '"');
  q += s;
  q += '"';
  return q;
}

int ReadTornexLines(const Lines& lines, TControlPoints& cp, const GridSize& g) {
  const int H = g.GridH;
  const int header = FindExactLine(lines, kTornexHeader);
  if (header < 0) Refuse(kTemplateNoHeader, "no line reads exactly " + Quoted(kTornexHeader));
  const DataBlock b = FindData(lines, header, kTornexEnd);
  // The heights of the first and the H-th data line tell the file's direction.
  auto height = [&](int d) {
    const std::vector<std::string> f = SplitFields(lines[size_t(b.first + d)]);
    if (f.size() < 2)
      Refuse(kTemplateNoDirection, "line " + std::to_string(b.first + d + 1) +
                                       " has too few numbers to tell the direction of the profile");
    return CoordOfInvLevel(FieldLevel(f[1]));
  };
  double zFirst = 0, zLast = 0;
  if (b.count >= 1) zFirst = height(0);
  if (b.count >= H) zLast = height(H - 1);
  if (b.count != H) return kTemplateWrongLineCount;
  // The writer starts at the top; a file that starts at the bottom is turned
  // so that row H - 1 still receives the higher point.
  const bool topFirst = zFirst >= zLast;
  int result = kTemplateAllRead;
  for (int d = 0; d < H; ++d) {
    const int line = b.first + d;
    const std::vector<std::string> f = SplitFields(lines[size_t(line)]);
    if (f.size() < 2) {
      result = line;
      continue;
    }
    const int row = topFirst ? H - 1 - d : d;
    cp[0][row] = {Coord(LevelsToCoord(FieldLevel(f[0]))), 0.0f, Coord(CoordOfInvLevel(FieldLevel(f[1])))};
  }
  return b.ended ? result : kTemplateNoEndLine;
}

// The writer stores 127 - 127 c, so the reader takes c = (127 - v) / 127: a
// section comes back as it was written.
int ReadPressolinLines(const Lines& lines, TControlPoints& cp, const GridSize& g) {
  const int C = g.CapRows, N = g.GridW - 1;
  const int header = FindExactLine(lines, kPressolinHeader);
  if (header < 0) return kTemplateNoHeader;
  const DataBlock b = FindData(lines, header, kPressolinEnd);
  if (!b.ended) return kTemplateNoEndLine;
  if (b.count != C * N + 1) return kTemplateWrongLineCount;
  int result = kTemplateAllRead;
  int line = b.first;
  auto readPoint = [&](TVector3f& p) {
    const std::vector<std::string> f = SplitFields(lines[size_t(line)]);
    if (f.size() < 2) {
      result = line;
    } else {
      p.X = Coord(CoordOfInvLevel(FieldLevel(f[0])));
      p.Y = Coord(CoordOfInvLevel(FieldLevel(f[1])));
    }
    ++line;
  };
  for (int r = C; r >= 1; --r) {
    for (int i = 0; i < N; ++i) readPoint(cp[i][r]);
    cp[N][r] = cp[0][r];
  }
  readPoint(cp[0][0]);
  for (int i = 1; i <= N; ++i) cp[i][0] = cp[0][0];
  return result;
}

int ReadKurvLines(const Lines& lines, TControlPoints& cp, const GridSize& g) {
  const int H = g.GridH, M = g.HalfW;
  const int header = FindExactLine(lines, kKurvHeader);
  if (header < 0) Refuse(kTemplateNoHeader, "no line reads exactly " + Quoted(kKurvHeader));
  const DataBlock b = FindData(lines, header, kKurvEnd);
  if (b.count != H) return kTemplateWrongLineCount;
  auto point = [](const std::string& x, const std::string& z) {
    return TVector3f{Coord(CoordOfLevel(FieldLevel(x))), 0.0f, Coord(CoordOfLevel(FieldLevel(z)))};
  };
  int result = kTemplateAllRead;
  for (int d = 0; d < H; ++d) {
    const int line = b.first + d, j = H - 1 - d;
    const std::vector<std::string> f = SplitFields(lines[size_t(line)]);
    const bool pole = j == 0 || j == H - 1;
    if (f.size() < (pole ? 2u : 4u)) {
      result = line;
      continue;
    }
    cp[0][j] = point(f[0], f[1]);
    if (!pole) cp[M][j] = point(f[2], f[3]);
  }
  return b.ended ? result : kTemplateNoEndLine;
}

template <typename ReadLines>
int ParseWith(std::string_view text, TControlPoints& cp, const GridSize& g, ReadLines read) {
  return read(SplitTextLines(text), cp, g);
}

const char* FormatName(TemplateFormat f) {
  switch (f) {
    case TemplateFormat::Tornex:
      return "TORNEX";
    case TemplateFormat::Pressolin:
      return "PRESSOLIN";
    case TemplateFormat::Kurv:
      return "KURV";
    case TemplateFormat::None:
      break;
  }
  return "template";
}

int ExpectedLines(TemplateFormat f, const GridSize& g) {
  return f == TemplateFormat::Pressolin ? g.CapRows * (g.GridW - 1) + 1 : g.GridH;
}

std::string Describe(const TemplateLoadResult& r, const GridSize& g, const std::string& name) {
  const std::string who = name.empty() ? std::string("The text") : name;
  const std::string fmt = FormatName(r.Format);
  switch (r.Status) {
    case kTemplateAllRead:
      return who + ": " + fmt + " data read; the grid was rebuilt from it.";
    case kTemplateNotRecognised:
      return who + " is not a template file: no line reads " + Quoted(kTornexHeader) + ", " +
             Quoted(kPressolinHeader) + " or " + Quoted(kKurvHeader) + ".";
    case kTemplateNoHeader:
      return who + ": no line reads exactly " + Quoted(kPressolinHeader) + "; nothing was read.";
    case kTemplateNoEndLine:
      return who + ": the " + fmt + " data have no end line; the grid was not rebuilt.";
    case kTemplateWrongLineCount:
      return who + ": the number of " + fmt + " data lines does not fit the current grid (" +
             std::to_string(ExpectedLines(r.Format, g)) + " expected); nothing was read.";
    default:
      return who + ": line " + std::to_string(r.Status + 1) +
             " has too few numbers; its point kept its value and the grid was not rebuilt.";
  }
}

}  // namespace

const char* ErrorCodeName(TemplateStatusCode code) {
  switch (static_cast<int>(code)) {
    case kTemplateAllRead:
      return "all-read";
    case kTemplateNotRecognised:
      return "not-recognised";
    case kTemplateNoHeader:
      return "no-header";
    case kTemplateNoEndLine:
      return "no-end-line";
    case kTemplateWrongLineCount:
      return "wrong-line-count";
    case kTemplateNoDirection:
      return "no-direction";
    default:
      return static_cast<int>(code) > 0 ? "short-line" : "unknown";
  }
}

std::string FormatTornexText(const TControlPoints& cp, const GridSize& g) {
  TextBuilder t;
  t.Line(kTornexHeader);
  for (int j = g.GridH - 1; j >= 0; --j) t.Data(RadiusLevel(cp[0][j]), DownLevel(cp[0][j].Z));
  t.Line(kTornexEnd);
  return std::move(t.text);
}

std::string FormatPressolinText(const TControlPoints& cp, const GridSize& g) {
  TextBuilder t;
  t.Line(kPressolinHeader);
  for (int r = g.CapRows; r >= 1; --r)
    for (int i = 0; i < g.GridW - 1; ++i) t.Data(DownLevel(cp[i][r].X), DownLevel(cp[i][r].Y));
  t.Data(DownLevel(cp[0][0].X), DownLevel(cp[0][0].Y));
  t.Line(kPressolinEnd);
  return std::move(t.text);
}

std::string FormatKurvText(const TControlPoints& cp, const GridSize& g) {
  const int H = g.GridH, M = g.HalfW;
  TextBuilder t;
  t.Line(kKurvHeader);
  t.Data(UpLevel(cp[0][H - 1].X), UpLevel(cp[0][H - 1].Z));
  for (int j = H - 2; j >= 1; --j)
    t.Data(UpLevel(cp[0][j].X), UpLevel(cp[0][j].Z), UpLevel(cp[M][j].X), UpLevel(cp[M][j].Z));
  t.Data(UpLevel(cp[0][0].X), UpLevel(cp[0][0].Z));
  t.Line(kKurvEnd);
  return std::move(t.text);
}

int ParseTornexText(std::string_view text, TControlPoints& cp, const GridSize& g) {
  return ParseWith(text, cp, g, ReadTornexLines);
}
int ParsePressolinText(std::string_view text, TControlPoints& cp, const GridSize& g) {
  return ParseWith(text, cp, g, ReadPressolinLines);
}
int ParseKurvText(std::string_view text, TControlPoints& cp, const GridSize& g) {
  return ParseWith(text, cp, g, ReadKurvLines);
}
TemplateLoadResult LoadTemplateText(TControlPoints& cp, const GridSize& g, std::string_view text,
                                    const std::string& name) {
  MakeInitialShape(cp, g);
  const Lines lines = SplitTextLines(text);
  auto hasLine = [&](std::string_view header) {
    for (const std::string& l : lines)
      if (SameTextIgnoringCase(l, header)) return true;
    return false;
  };
  TemplateLoadResult r;
  if (hasLine(kTornexHeader))
    r.Format = TemplateFormat::Tornex;
  else if (hasLine(kPressolinHeader))
    r.Format = TemplateFormat::Pressolin;
  else if (hasLine(kKurvHeader))
    r.Format = TemplateFormat::Kurv;
  try {
    switch (r.Format) {
      case TemplateFormat::Tornex:
        r.Status = ReadTornexLines(lines, cp, g);
        if (r.Built()) BuildLatheFromProfile(cp, g);
        break;
      case TemplateFormat::Pressolin:
        r.Status = ReadPressolinLines(lines, cp, g);
        if (r.Built()) BuildExtrusionFromSection(cp, g);
        break;
      case TemplateFormat::Kurv:
        r.Status = ReadKurvLines(lines, cp, g);
        if (r.Built()) BuildBendFromCurves(cp, g);
        break;
      case TemplateFormat::None:
        break;
    }
  } catch (const DecodeError& e) {
    // The load is abandoned; the grid keeps the initial shape it was reset to.
    r.Refused = true;
    r.Status = kTemplateNotRecognised;
    r.Code = e.code();
    r.Message = (name.empty() ? std::string("The text") : name) + ": " + e.what() + "; nothing was loaded.";
    return r;
  }
  FitGrid(cp, g);
  r.Message = Describe(r, g, name);
  r.Code = TemplateStatusCode{r.Status};
  return r;
}

}  // namespace tornex
