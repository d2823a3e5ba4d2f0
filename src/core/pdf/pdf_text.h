#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace corvane::pdf {

enum class TextAlign { Left, Center, Right };

// text as it is drawn: every control character (C0, DEL, C1) as a blank,
// and a break opportunity after each at sign. scratch holds the result when
// one had to be made.
std::string_view printableText(std::string_view text, std::string& scratch);

// A piece of text laid out by Pango in a box of a given width: wrapped at
// word boundaries, and inside a word that is wider than the box, so that no
// line runs past it. Sizes are in points.
struct TextBlock {
    PangoLayout* layout = nullptr;
    double width = 0;       // the box width the text was laid out in
    double height = 0;      // of all its lines
    bool overflows = false; // a line is still wider than the box (a glyph wider than it)
};

// Lays texts out for one cairo context and draws them. A text laid out once
// in a given box and style is kept and reused (a report repeats its header on
// every page, and the same senders and recipients on many rows); the store of
// kept layouts is emptied between pages once it holds more than a bound, so
// memory does not grow with the page count.
class TextSetter {
  public:
    // family: a Pango family list such as "Liberation Sans, DejaVu Sans".
    TextSetter(cairo_t* cr, const char* family);
    ~TextSetter();
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;

    // Called between pages: no block laid out before is used after it.
    void startPage();

    // Lays out UTF-8 text in a box width wide.
    TextBlock layOut(std::string_view text, double width, double sizePt, bool bold,
                     TextAlign align);

    // The height of one line of text at that size (a blank row's line).
    double lineHeight(double sizePt, bool bold);

    // Draws block with the top left corner of its box at (x, y).
    void draw(const TextBlock& block, double x, double y);

    // Characters no installed font could show, over every text laid out.
    int unknownGlyphs() const { return unknownGlyphs_; }

  private:
    static constexpr std::size_t kKeptLayouts = 2048;

    PangoFontDescription* font(double sizePt, bool bold);
    void forget();

    cairo_t* cr_;
    PangoContext* context_ = nullptr;
    PangoFontDescription* regular_ = nullptr;
    PangoFontDescription* bold_ = nullptr;
    PangoAttrList* attributes_ = nullptr;
    std::unordered_map<std::string, TextBlock> kept_;
    std::string key_;
    std::string scratch_;
    int unknownGlyphs_ = 0;
};

} // namespace corvane::pdf
