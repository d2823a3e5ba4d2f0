#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_objects.h"

namespace corvane::pdf {

// A glyph placed on a page: its index in its font, its origin in points from
// the page's top left corner (y grows downwards), and the characters of the
// run's text it stands for (empty for the second and later glyphs of one
// character).
struct PlacedGlyph {
    uint32_t index;
    double x, y;
    uint32_t text;
    uint32_t textLength;
};

// The document information dictionary's texts (UTF-8); creationDate as a PDF
// date ("D:20261215143000+01'00'"). Empty ones are left out.
struct PdfInfo {
    std::string title, author, subject, creator, creationDate;
};

// A tagged PDF of equal-sized pages, written page by page as it is drawn:
// rules and fills (marked as artifacts), glyph runs in embedded fonts, and
// the structure elements (Div, Table, TR, TD, P…) that say how its texts
// read. Memory holds the page being drawn and the structure elements still
// open, whatever the page count.
class PdfDocument {
  public:
    PdfDocument(PdfObjects::Sink sink, double widthPt, double heightPt, const PdfInfo& info);

    PdfFonts& fonts() { return fonts_; }

    void beginPage();
    void endPage();

    void fillRect(double x, double y, double width, double height, double grey);
    // Lines and rectangles gathered into one path, drawn by stroke.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rectangle(double x, double y, double width, double height);
    void stroke(double lineWidth);

    // glyphs of font at sizePt; their text offsets point into text.
    void showGlyphs(int32_t font, double sizePt, const PlacedGlyph* glyphs, std::size_t count,
                    std::string_view text);

    // A structure element around what is drawn until its endTag. role must
    // outlive the page (a string literal); a blank may follow it with more of
    // the element's entries ("TH /A << /O /Table /Scope /Column >>").
    void beginTag(const char* role);
    void endTag();

    // Writes the fonts, the structure's root and the file's end. False with
    // error when that fails (the sink's own failure leaves error empty).
    bool finish(std::string& error);
    bool failed() const { return out_.failed(); }
    bool outOfMemory() const { return out_.outOfMemory(); }
    // Stops writing for good (before the file is thrown away).
    void abandon() { out_.stop(); }

  private:
    struct Element {
        uint32_t object;
        const char* role;
        uint32_t parent;
        uint32_t page = 0; // object of the page of its first content, 0 for none yet
        std::string kids;
    };
    // Opens the element's next marked sequence; with actualText, one that
    // gives the characters its glyphs stand for.
    void openMarked(std::string_view actualText = {});
    void closeMarked();
    void number(double v);

    PdfObjects out_;
    PdfFonts fonts_;
    double width_, height_;
    uint32_t catalog_, pages_, resources_, info_, structRoot_;
    PdfInfo infoTexts_;
    std::vector<uint32_t> pageObjects_;
    std::vector<uint32_t> parentArrays_; // per page: the array of its contents' elements

    std::string content_;
    std::string path_;
    std::string scratch_;
    int32_t textFont_ = -1; // the text state's font and size in the page's content
    double textSize_ = 0;
    bool pageOpen_ = false;
    uint32_t page_ = 0;

    std::vector<Element> open_;         // the root ("Document") first
    std::vector<uint32_t> markedOwner_; // per MCID of the page: its element's object
    bool markedOpen_ = false;
};

} // namespace corvane::pdf
