#pragma once

namespace corvane::pdf {

// How the lines of a text sit in their box.
enum class TextAlign { Left, Center, Right };

} // namespace corvane::pdf
