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

// The window's sizes as CSS custom properties on the root, for the page's style to use.
std::string Sizes();

} // namespace quiborant::page
