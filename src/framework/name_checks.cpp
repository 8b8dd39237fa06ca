/*
 * Returns the text of the first failed name check for a window kind, or nothing when both names
 * hold more than blanks; the source is checked before the destination.
 */
#include "framework/name_checks.h"

#include "framework/file_status.h"

namespace textmill {

std::optional<std::string_view> missing_name(NameChecks checks, std::string_view source,
                                             std::string_view dest) {
  const bool no_source = trim_blanks(source).empty();
  const bool no_dest = trim_blanks(dest).empty();
  // Vertical answers with one text whether one or both names are missing.
  switch (checks) {
    case NameChecks::Standard:
      if (no_source) return "Please specify the source file.";
      if (no_dest) return "Please specify the destination file.";
      break;
    case NameChecks::Vertical:
      if (no_source || no_dest) return "Please specify Source and Destination files.";
      break;
    case NameChecks::Utility:
      if (no_source) return "Please specify Source File.";
      if (no_dest) return "Please specify Destination File.";
      break;
  }
  return std::nullopt;
}

}  // namespace textmill
