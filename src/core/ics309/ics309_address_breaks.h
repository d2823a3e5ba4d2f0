#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane::pdf {

// Where an address (a sender or recipient of the LOG table) breaks when it is
// wider than its cell: after a blank, an at sign or a dot first, after a
// hyphen only where none of those fits ("county-" alone on a line reads like
// hyphenation), and inside a piece only as a last resort, left to the text
// layout. The form decides the breaks; the layout draws them as line
// separators.

// The width of a text on one line, in points.
using MeasureText = std::function<double(std::string_view)>;

// The widest piece of text between two break opportunities: the narrowest
// cell that holds the address without breaking inside a piece.
double widestAddressPiece(std::string_view text, const MeasureText& measure);

// text with a line separator (U+2028) at each break, for a cell width wide.
// Returns text itself when it fits on one line; otherwise the result is built
// in scratch.
std::string_view breakAddress(std::string_view text, double width, const MeasureText& measure,
                              std::string& scratch);

} // namespace corvane::pdf
