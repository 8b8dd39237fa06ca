#pragma once
// The first checks of a window's Execute: a source and a destination name given. A name
// of blanks only is no name. The command line makes the same checks with the same texts,
// in the same order.

#include <optional>
#include <string_view>

namespace textmill {

// Whose checks: the standard conversion windows, the vertical listing window (one text
// for both boxes) or the file utilities (split, wrap, substitution).
enum class NameChecks { Standard, Vertical, Utility };

// The message of the first check that fails, source before destination; nothing when
// both names are given.
[[nodiscard]] std::optional<std::string_view> missing_name(NameChecks checks,
                                                           std::string_view source,
                                                           std::string_view dest);

}  // namespace textmill
