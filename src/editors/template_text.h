#pragma once
// The three editor text formats ("Template File"): the lathe profile
// "--TORNEX DATA V3", the extrusion section "--PRESSOLIN DATA V3" and the two
// bend curves "--KURV DATA V1". A file holds levels (127 + 127 c or 127 - 127 c)
// and only fits the grid size it was written with.
//
// Every writer comes as a form returning the text and one writing the file
// atomically; every reader as a form on text and one on a file. Readers return
// the status codes below. A reader that cannot use a file at all (the lathe or
// bend header only in another letter case, or a lathe file whose first or
// last data line cannot tell its direction) throws DecodeError from the text
// form and IoError, naming the file, from the file form.

#include <string>
#include <string_view>
#include <system_error>

#include "base/error_code.h"
#include "model/sculpt.h"

namespace tornex {

inline constexpr int kTemplateAllRead = -1;         // every data line was read
inline constexpr int kTemplateNoHeader = -2;        // extrusion reader: no header line
inline constexpr int kTemplateNoEndLine = -3;       // no end line after the header
inline constexpr int kTemplateWrongLineCount = -4;  // data lines do not fit the grid; nothing read
inline constexpr int kTemplateNotRecognised = 0;    // loader: none of the three headers
// A status n > 0 means: line n of the file (counting from 0) was the last data
// line with too few numbers; its point kept its previous value.
// Never returned, only carried by a refusal: a lathe file whose first or last
// data line cannot tell the profile's direction.
inline constexpr int kTemplateNoDirection = -5;

// The status codes are the text formats' error codes: a status as a
// std::error_code ("template-text" layer) is TemplateStatusCode{status}. A
// lathe or bend file whose header is there only in another letter case is
// refused with kTemplateNoHeader, as the extrusion reader reports it. Note:
// kTemplateNotRecognised is 0, an error_code that tests false; compare codes,
// never test their truth.
enum class TemplateStatusCode : int {};
const char* ErrorCodeName(TemplateStatusCode code);
inline const char* ErrorLayerName(TemplateStatusCode) {
  return "template-text";
}

}  // namespace tornex

TORNEX_ERROR_CODE_ENUM(tornex, TemplateStatusCode)

namespace tornex {

// --- Writers (lines end with CR LF) ---
std::string FormatTornexText(const TControlPoints& cp, const GridSize& g);
std::string FormatPressolinText(const TControlPoints& cp, const GridSize& g);
std::string FormatKurvText(const TControlPoints& cp, const GridSize& g);
void WriteTornexText(const TControlPoints& cp, const GridSize& g, const std::string& fileName);
void WritePressolinText(const TControlPoints& cp, const GridSize& g, const std::string& fileName);
void WriteKurvText(const TControlPoints& cp, const GridSize& g, const std::string& fileName);

// --- Readers: fill column 0 / rows 0 .. CapRows / columns 0 and HalfW ---
int ParseTornexText(std::string_view text, TControlPoints& cp, const GridSize& g);
int ParsePressolinText(std::string_view text, TControlPoints& cp, const GridSize& g);
int ParseKurvText(std::string_view text, TControlPoints& cp, const GridSize& g);
int ReadTornexText(const std::string& fileName, TControlPoints& cp, const GridSize& g);
int ReadPressolinText(const std::string& fileName, TControlPoints& cp, const GridSize& g);
int ReadKurvText(const std::string& fileName, TControlPoints& cp, const GridSize& g);

// --- Loader ---
enum class TemplateFormat { None, Tornex, Pressolin, Kurv };

struct TemplateLoadResult {
  TemplateFormat Format = TemplateFormat::None;  // recognised by its header, letter case ignored
  int Status = kTemplateNotRecognised;           // the reader's status code (0: not recognised or refused)
  bool Refused = false;                          // the reader could not use the file at all
  std::string Message;                           // what happened, for a person, naming the file
  // What happened, for a program: the status or, after a refusal, its reason.
  std::error_code Code = TemplateStatusCode{kTemplateNotRecognised};
  // True when the whole grid was rebuilt from the file.
  bool Built() const { return Status == kTemplateAllRead; }
};

// Resets the grid to the initial shape, recognises the format, reads, rebuilds
// the grid when every data line was read, and fits the grid into the unit
// cube. A grid that was not rebuilt holds the initial shape with whatever data
// lines were read already. `name` only labels the message.
TemplateLoadResult LoadTemplateText(TControlPoints& cp, const GridSize& g, std::string_view text,
                                    const std::string& name);
// The same for a file; throws IoError when the file cannot be read (the grid
// then holds the initial shape).
TemplateLoadResult LoadTemplateFile(TControlPoints& cp, const GridSize& g, const std::string& fileName);

}  // namespace tornex
