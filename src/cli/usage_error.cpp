/*
 * Translates usage error codes into fixed hyphenated words that do not depend on the message text.
 */
#include "cli/commands.h"

namespace tornex::cli {

const char* ErrorCodeName(UsageErrorCode code) {
  switch (code) {
    case UsageErrorCode::UnknownOption:
      return "unknown-option";
    case UsageErrorCode::MissingValue:
      return "missing-value";
    case UsageErrorCode::BadValue:
      return "bad-value";
    case UsageErrorCode::WrongFileCount:
      return "wrong-file-count";
    case UsageErrorCode::BadInputType:
      return "bad-input-type";
    case UsageErrorCode::BadOutputType:
      return "bad-output-type";
    case UsageErrorCode::MissingOption:
      return "missing-option";
    case UsageErrorCode::OptionNotApplicable:
      return "option-not-applicable";
    case UsageErrorCode::ConflictingOptions:
      return "conflicting-options";
  }
  // Reached for a value that matches no case above. Without a default label, compilers that check
  // enum switches can report an enumerator left out.
  return "unknown";
}

}  // namespace tornex::cli
