/*
 * Checks the names and options given on a command line and passes the reading and writing of a
 * whole sculpt on to the format dispatch. An output name's extension picks its format, except for
 * text, where --text has to say which editor's. The two Take functions are offered one argument at
 * a time and answer false when it is not theirs, so a parser can chain them. CheckOutputName
 * belongs after that loop, because it compares the name with the finished options, and
 * WriteSculptFile builds on its verdict. Wrong usage is thrown as UsageError, whereas a failed
 * read comes back as text.
 */
#include "cli/sculpt_files.h"

#include "base/io_error.h"
#include "editors/template_text.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"

namespace tornex::cli {

// The tag is the index whose AspectRatioName equals the text exactly, so the lookup follows the
// name table by itself. The list in the message is written by hand and has to be kept in step with
// it.
int ParseAspectRatio(const std::string& value) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar)
    if (value == AspectRatioName(ar)) return ar;
  throw UsageError(UsageErrorCode::BadValue,
                   "--ar must be 32x32, 64x16, 128x8, 256x4, 16x64, 8x128 or 4x256, not '" + value + "'");
}

namespace {

// "--text must be tornex, pressolin or kurv"
std::string TextChoices(std::string_view separator, std::string_view last) {
  return JoinWords(FormatCliNames(kSaves, SculptFileKind::Text), separator, last);
}

}  // namespace

bool IsSculptInput(const std::string& fileName) {
  return SculptFileKindOf(fileName) != SculptFileKind::None;
}

void CheckInputName(const std::string& in) {
  if (!IsSculptInput(in))
    throw UsageError(
        UsageErrorCode::BadInputType,
        "IN must end in " + JoinWords(FormatExtensions(kLoads), ", ", " or ") + ": '" + in + "'");
}

// Builds the error without throwing it; the refusal takes effect only when the caller throws the
// result.
UsageError ArWithoutTextInput() {
  return UsageError(UsageErrorCode::OptionNotApplicable,
                    "--ar applies only to a " +
                        JoinWords(FormatExtensions(kLoads, SculptFileKind::Text), " ", " ") + " IN");
}

bool TakeWriteOption(const Args& args, size_t& i, OutputOptions& w) {
  const std::string& a = args[i];
  // Advances i onto the value, so the caller's loop does not take it for a file name. The
  // reference a was bound before that and still names the option in the messages.
  auto value = [&](const char* what) -> const std::string& {
    if (i + 1 == args.size()) throw UsageError(UsageErrorCode::MissingValue, a + " needs " + what);
    return args[++i];
  };
  if (a == "--transparent") {
    w.save.settings.SculptTransparent = true;
  } else if (a == "--tga-size") {
    const std::string& v = value("64 or 128");
    if (v != "64" && v != "128")
      throw UsageError(UsageErrorCode::BadValue, "--tga-size must be 64 or 128, not '" + v + "'");
    w.save.settings.TgaSize = v == "64" ? 64 : 128;
  } else if (a == "--text") {
    const std::string choices = TextChoices(", ", " or ");
    const std::string& v = value(choices.c_str());
    w.text = FormatOfCliName(v, kSaves);
    // The name lookup covers the saveable formats of other kinds too, so the kind is tested as
    // well.
    if (!w.text || FormatRow(*w.text).kind != SculptFileKind::Text)
      throw UsageError(UsageErrorCode::BadValue, "--text must be " + choices + ", not '" + v + "'");
  } else {
    return false;
  }
  return true;
}

void CheckOutputName(const std::string& out, const OutputOptions& w) {
  // Text names and --text go together: a text name without it is MissingOption, and any other
  // writable name with it is OptionNotApplicable.
  const std::optional<SculptFormat> format = FormatOfName(out, kSaves);
  if (!format)
    throw UsageError(
        UsageErrorCode::BadOutputType,
        "OUT must end in " + JoinWords(FormatExtensions(kSaves), ", ", " or ") + ": '" + out + "'");
  const bool text = FormatRow(*format).kind == SculptFileKind::Text;
  // A text file holds one editor's data only, so its format is never guessed.
  if (text && !w.text)
    throw UsageError(UsageErrorCode::MissingOption,
                     "a " + LowerFileExtension(out) + " OUT needs --text " + TextChoices(", ", " or "));
  if (!text && w.text)
    throw UsageError(UsageErrorCode::OptionNotApplicable,
                     "--text applies only to a " + std::string(FormatRow(*w.text).extensions) + " OUT");
}

// The tool starts every read from the initial 32x32 sculpt, and a file that
// reads only through a fallback is a failure: it never writes a shape the
// file does not hold.
std::string ReadSculptFile(TSPCtrlState& s, const std::string& fileName, const SculptLoadOptions& r,
                           Stitching* stitch, SculptLoadResult* loaded) {
  InitSculpt(s, 0);
  const SculptLoadResult l = LoadSculptFile(s, fileName, r);
  // Both results are handed over before the outcome is tested, so a caller can examine a failed
  // load too. Since s may then hold only a fallback shape, the returned string has to be checked
  // before s is used.
  if (stitch) *stitch = l.Stitch;
  if (loaded) *loaded = l;
  if (l.Read()) return {};
  std::string reason = l.Reason;
  // The usual cause: the file was written for another grid.
  if (l.Kind == SculptFileKind::Text && l.TextStatus == kTemplateWrongLineCount)
    reason += " It was read for the " + std::string(AspectRatioName(s.AR)) + " grid; --ar names another.";
  return reason;
}

bool TakeStitchOption(const Args& args, size_t& i, SculptLoadOptions& r) {
  const std::string& a = args[i];
  if (a == "--stitch") {
    if (i + 1 == args.size())
      throw UsageError(UsageErrorCode::MissingValue, "--stitch needs sphere, torus, plane or cylinder");
    // After the increment args[i] is the value, which the message below quotes. A repeated
    // --stitch replaces the earlier type, while --mirror and --invert can only switch on.
    r.Stitch = ParseStitchType(args[++i]);
    if (!r.Stitch)
      throw UsageError(UsageErrorCode::BadValue,
                       "--stitch must be sphere, torus, plane or cylinder, not '" + args[i] + "'");
  } else if (a == "--mirror") {
    r.Mirror = true;
  } else if (a == "--invert") {
    r.Invert = true;
  } else {
    return false;
  }
  return true;
}

// OUT's extension names the format (--text which of the text formats);
// CheckOutputName has refused the names Save would change.
void WriteSculptFile(const TSPCtrlState& s, const std::string& fileName, const OutputOptions& w,
                     const Stitching& stitch) {
  // An extension can say that a file is text but not for which editor, so w.text comes first.
  const std::optional<SculptFormat> format = w.text ? w.text : FormatOfName(fileName, kSaves);
  if (!format) throw IoError(UsageErrorCode::BadOutputType, fileName, "no format writes this name");
  SculptSaveOptions o = w.save;
  // The stitching belongs to the sculpt being written, so it replaces whatever the copied save
  // options held.
  o.Stitch = stitch;
  SaveSculptFile(s, fileName, *format, o);
}

}  // namespace tornex::cli
