#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace corvane::pdf {

enum class TextAlign { Left, Center, Right };

// text with every control character (C0, DEL, C1) as a blank; scratch holds
// the result when one had to be made.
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

// Lays texts out for one cairo context and draws them. The layouts are pooled
// and reused from page to page: laying out a page takes no new allocations
// once the pool has grown to the page's number of texts.
class TextSetter {
  public:
    // family: a Pango family list such as "Liberation Sans, DejaVu Sans".
    TextSetter(cairo_t* cr, const char* family);
    ~TextSetter();
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;

    // Makes every block laid out so far free for reuse; with a mark, only
    // those laid out after it.
    void reset() { used_ = 0; }
    std::size_t mark() const { return used_; }
    void rewind(std::size_t mark) { used_ = mark; }

    // Lays out UTF-8 text in a box width wide.
    TextBlock layOut(std::string_view text, double width, double sizePt, bool bold,
                     TextAlign align);

    // The height of one line of text at that size (a blank row's line).
    double lineHeight(double sizePt, bool bold);

    // Draws block with the top left corner of its box at (x, y).
    void draw(const TextBlock& block, double x, double y);

    // Characters no installed font could show, over every block laid out.
    int unknownGlyphs() const { return unknownGlyphs_; }

  private:
    PangoFontDescription* font(double sizePt, bool bold);

    cairo_t* cr_;
    PangoContext* context_ = nullptr;
    PangoFontDescription* regular_ = nullptr;
    PangoFontDescription* bold_ = nullptr;
    std::vector<PangoLayout*> pool_;
    std::size_t used_ = 0;
    std::string scratch_;
    int unknownGlyphs_ = 0;
    double lineHeightSize_[2] = {-1, -1};
    double lineHeight_[2] = {0, 0};
};

} // namespace corvane::pdf
