// The page's markup and sizes, written from the window's table of controls when the page is built.
#pragma once

#include "window.hpp"

#include <span>
#include <string>
#include <string_view>

namespace quiborant::page {

// A text made safe inside an element or a double-quoted attribute: &, <, > and " escaped.
std::string EscapeHtml(std::string_view text);

// The controls' elements in reading order, each group's controls inside its fieldset. Throws
// std::invalid_argument for a table the page cannot show (a control missing from the order or
// twice in it, a caption of a size the page has no class for, a group in a group...).
std::string Markup(std::span<const ControlEntry> table, std::span<const Control> order);

// The window's sizes as CSS custom properties on the root, for the page's style to use, its text
// sizes in rem, and each kind's size as a rule the style may change.
std::string Sizes();

// The media query for which the page takes its flowing layout: a coarse pointer, or a window
// narrower than the desktop's.
std::string TouchOrNarrow();

// The selector the flowing layout's rules are under, which adds nothing to their weight: the
// root, once the page has taken that layout (layout.js).
inline constexpr std::string_view kFlowing = ":where(.flowing)";

// The flowing layout's rows, and where it puts each control of the window in its grid's rows and
// columns: rules that come after the page's style.
std::string FlowPlaces(std::span<const ControlEntry> table);

} // namespace quiborant::page
