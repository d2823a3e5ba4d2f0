/*
 * Turns drawing calls into a tagged PDF. Page operators gather in one string that becomes a
 * content stream when the page ends, while structure elements wait on a stack for their end tag.
 * Text goes into marked sequences numbered per page (MCID); markedOwner_ leads from such a number
 * to its element, and the element's kids lead back. Rules and fills stand outside those sequences
 * as artifacts. Object numbers are reserved early so that objects can refer to ones written later.
 * Calls run beginPage, drawing, endPage for each page, then finish, which closes what is still
 * open.
 */
#include "core/pdf/pdf_document.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

#include "core/pdf/pdf_strings.h"

namespace corvane::pdf {

namespace {

// A glyph index as the two bytes of a literal string, escaped where the
// string's syntax needs it (a carriage return would be read as a newline).
void appendGlyph(std::string& out, uint32_t index) {
    // High byte first. Index 0x0128 is the bytes 01 28, and as 28 is '(' it is written 01 5C 28.
    for (const auto byte :
         {static_cast<char>((index >> 8) & 0xFF), static_cast<char>(index & 0xFF)}) {
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            out.push_back('\\');
            out.push_back(byte);
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(byte);
        }
    }
}

// A role's name: up to the blank before its further entries.
std::string_view roleName(const char* role) {
    // The tag of a marked sequence takes a bare name, so "TH /A << ... >>" gives "TH" here; endTag
    // writes the whole role into the element's dictionary.
    const char* blank = std::strchr(role, ' ');
    return blank == nullptr ? std::string_view(role)
                            : std::string_view(role, static_cast<std::size_t>(blank - role));
}

// Works byte by byte: the bytes of multi-byte UTF-8 characters match none of the cases and pass
// through unchanged.
void appendXmlEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
}

// A PDF date ("D:20261215143000+01'00'") as XMP writes it
// ("2026-12-15T14:30:00+01:00"); empty when it is not of that form.
std::string xmpDate(std::string_view pdf) {
    // Sixteen is "D:" and the fourteen digits down to the seconds, so the substr calls below stay
    // in range; a zone is optional.
    if (pdf.size() < 16 || pdf.substr(0, 2) != "D:")
        return {};
    const std::string_view d = pdf.substr(2);
    std::string out = std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
                      std::string(d.substr(6, 2)) + "T" + std::string(d.substr(8, 2)) + ":" +
                      std::string(d.substr(10, 2)) + ":" + std::string(d.substr(12, 2));
    // For "+01'00'" the hours are characters 0 to 2 and the minutes 4 and 5; the apostrophe at 3
    // is stepped over. With any other ending the time is written without a zone.
    const std::string_view zone = d.substr(14);
    if (zone.starts_with("Z"))
        out += "Z";
    else if (zone.size() >= 6 && (zone[0] == '+' || zone[0] == '-'))
        out += std::string(zone.substr(0, 3)) + ":" + std::string(zone.substr(4, 2));
    return out;
}

// The document information again as XMP metadata, where newer readers look.
std::string xmpPacket(const PdfInfo& info) {
    std::string x = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                    "<rdf:Description rdf:about=\"\" "
                    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                    "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
    // A text in language alternatives, the form XMP asks of titles and descriptions. An empty
    // value leaves the whole property out.
    auto alt = [&x](const char* key, const std::string& value) {
        if (value.empty())
            return;
        x += std::string("<") + key + "><rdf:Alt><rdf:li xml:lang=\"x-default\">";
        appendXmlEscaped(x, value);
        x += std::string("</rdf:li></rdf:Alt></") + key + ">\n";
    };
    auto simple = [&x](const char* key, const std::string& value) {
        if (value.empty())
            return;
        x += std::string("<") + key + ">";
        appendXmlEscaped(x, value);
        x += std::string("</") + key + ">\n";
    };
    alt("dc:title", info.title);
    // Dublin Core wants the creator as an ordered list, which neither helper writes.
    if (!info.author.empty()) {
        x += "<dc:creator><rdf:Seq><rdf:li>";
        appendXmlEscaped(x, info.author);
        x += "</rdf:li></rdf:Seq></dc:creator>\n";
    }
    alt("dc:description", info.subject);
    simple("xmp:CreatorTool", info.creator);
    simple("pdf:Producer", info.creator);
    // xmpDate gives an empty string for a date it cannot read, and simple then leaves the property
    // out.
    simple("xmp:CreateDate", xmpDate(info.creationDate));
    x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return x;
}

} // namespace

// fonts_ is built from out_, so out_ must stay declared before it in the class. The numbers
// reserved here let pages name their parent and resources long before finish writes those objects.
// The root element goes on the stack first and stays there until the end.
PdfDocument::PdfDocument(PdfObjects::Sink sink, double widthPt, double heightPt,
                         const PdfInfo& info)
    : out_(std::move(sink)), fonts_(out_), width_(widthPt), height_(heightPt), infoTexts_(info) {
    catalog_ = out_.reserve();
    pages_ = out_.reserve();
    resources_ = out_.reserve();
    info_ = out_.reserve();
    structRoot_ = out_.reserve();
    open_.push_back({out_.reserve(), "Document", structRoot_, 0, {}});
    content_.reserve(256 * 1024);
}

// The trailing blank separates the operand from whatever follows, so callers can append an
// operator directly. It writes to content_ only; path operands go to path_.
void PdfDocument::number(double v) {
    appendNumber(content_, v);
    content_.push_back(' ');
}

// MCIDs start again at 0, and the font is forgotten because a new content stream starts with none
// set. Open structure elements are kept, so a table can run on over several pages.
void PdfDocument::beginPage() {
    page_ = out_.reserve();
    pageOpen_ = true;
    content_.clear();
    content_.reserve(256 * 1024);
    markedOwner_.clear();
    textFont_ = -1;
    // Points from the top left corner, y downwards, as the page is drawn.
    content_ += "1 0 0 -1 0 ";
    // This maps y to height - y: on a page 800 points high, y = 10 lands at 790 in PDF's own
    // upward coordinates.
    number(height_);
    content_ += "cm\n";
}

// Writes the contents, then the array that leads from each MCID to its element, then the page
// itself. An open sequence must be closed first, since marked content has to end in the stream it
// began in.
void PdfDocument::endPage() {
    closeMarked();
    const uint32_t contents = out_.reserve();
    out_.stream(contents, {}, std::exchange(content_, {}));
    std::string& parents = scratch_;
    parents.clear();
    parents += '[';
    for (uint32_t owner : markedOwner_) {
        appendReference(parents, owner);
        parents += ' ';
    }
    parents += "]";
    const uint32_t parentArray = out_.reserve();
    out_.packed(parentArray, parents);
    std::string page = "<< /Type /Page /Parent " + reference(pages_) + " /MediaBox [0 0 ";
    appendNumber(page, width_);
    page += ' ';
    appendNumber(page, height_);
    // StructParents is the page's index, read before the page is added below. finish uses the same
    // index as the key of this page's array, so both vectors must grow together.
    page += "] /Resources " + reference(resources_) + " /Contents " + reference(contents) +
            " /StructParents " + std::to_string(pageObjects_.size()) + " /Tabs /S >>";
    out_.packed(page_, page);
    pageObjects_.push_back(page_);
    parentArrays_.push_back(parentArray);
    pageOpen_ = false;
}

void PdfDocument::fillRect(double x, double y, double width, double height, double grey) {
    // An artifact inside an open sequence would count as part of the element's content. The next
    // text opens a new sequence with its own MCID.
    closeMarked();
    content_ += "/Artifact BMC\n";
    number(grey);
    content_ += "g\n";
    number(x);
    number(y);
    number(width);
    number(height);
    // Black is set again because glyphs are filled with the same colour.
    content_ += "re\nf\n0 g\nEMC\n";
}

// Paths gather apart from content_ because PDF allows no text or marked content between a path's
// first operator and its painting. Text and fills can thus be drawn while lines are still being
// collected.
void PdfDocument::moveTo(double x, double y) {
    appendNumber(path_, x);
    path_ += ' ';
    appendNumber(path_, y);
    path_ += " m\n";
}

void PdfDocument::lineTo(double x, double y) {
    appendNumber(path_, x);
    path_ += ' ';
    appendNumber(path_, y);
    path_ += " l\n";
}

void PdfDocument::rectangle(double x, double y, double width, double height) {
    for (double v : {x, y, width, height}) {
        appendNumber(path_, v);
        path_ += ' ';
    }
    path_ += "re\n";
}

void PdfDocument::stroke(double lineWidth) {
    if (path_.empty())
        return;
    closeMarked();
    content_ += "/Artifact BMC\n";
    number(lineWidth);
    content_ += "w\n";
    content_ += path_;
    content_ += "S\nEMC\n";
    path_.clear();
}

// Ends the parent's sequence, so that content drawn from here on belongs to the new element. Only
// the object number is taken now; the dictionary is written by endTag, when the kids are known.
void PdfDocument::beginTag(const char* role) {
    closeMarked();
    const uint32_t parent = open_.back().object;
    open_.push_back({out_.reserve(), role, parent, 0, {}});
}

void PdfDocument::endTag() {
    closeMarked();
    // The root is never popped here, so a surplus endTag changes nothing; finish writes the root.
    if (open_.size() < 2)
        return;
    const Element& e = open_.back();
    std::string& body = scratch_;
    body.clear();
    body += "<< /S /";
    body += e.role;
    body += " /P ";
    appendReference(body, e.parent);
    // An element holding only other elements has no page of its own and gets no /Pg.
    if (e.page != 0) {
        body += " /Pg ";
        appendReference(body, e.page);
    }
    body += " /K [";
    body += e.kids;
    body += "] >>";
    out_.packed(e.object, body);
    // Copied because e refers into the vector and dies with pop_back. The parent then lists this
    // element after its earlier kids, which keeps the reading order.
    const uint32_t object = e.object;
    open_.pop_back();
    appendReference(open_.back().kids, object);
    open_.back().kids += ' ';
}

void PdfDocument::openMarked(std::string_view actualText) {
    // With a sequence already open, actualText would be ignored, so a caller that passes it closes
    // the open one first.
    if (markedOpen_)
        return;
    Element& e = open_.back();
    // The number is the owner's position in markedOwner_, so the array endPage writes can be
    // indexed by MCID.
    const std::size_t mcid = markedOwner_.size();
    markedOwner_.push_back(e.object);
    if (e.page == 0)
        e.page = page_;
    // A bare MCID counts on the element's /Pg page. If the element began on page object 12 and
    // goes on in 20, the new kid must name page 20 itself.
    if (e.page == page_) {
        appendInt(e.kids, mcid);
        e.kids += ' ';
    } else {
        e.kids += "<< /Type /MCR /Pg ";
        appendReference(e.kids, page_);
        e.kids += " /MCID ";
        appendInt(e.kids, mcid);
        e.kids += " >> ";
    }
    content_ += '/';
    // Readers take the characters of a sequence only from a Span.
    content_ += actualText.empty() ? roleName(e.role) : "Span";
    content_ += " << /MCID ";
    appendInt(content_, mcid);
    if (!actualText.empty()) {
        content_ += " /ActualText ";
        content_ += textString(actualText);
    }
    content_ += " >> BDC\n";
    markedOpen_ = true;
}

void PdfDocument::closeMarked() {
    // Callers need not know whether a sequence is open. None may call this inside a text object,
    // as BT/ET and BDC/EMC have to nest.
    if (!markedOpen_)
        return;
    content_ += "EMC\n";
    markedOpen_ = false;
}

// Writes glyphs as TJ arrays, starting a new one when the line changes. The last sequence may stay
// open on return, so the element's next run continues under the same MCID. Every glyph's text
// offset must lie within text, or substr throws.
void PdfDocument::showGlyphs(int32_t font, double sizePt, const PlacedGlyph* glyphs,
                             std::size_t count, std::string_view text) {
    if (count == 0)
        return;
    // The font stays set from one text object to the next (and is set
    // outside them).
    if (font != textFont_ || sizePt != textSize_) {
        content_ += "/F";
        appendInt(content_, static_cast<uint64_t>(font));
        content_ += ' ';
        number(sizePt);
        content_ += "Tf\n";
        textFont_ = font;
        textSize_ = sizePt;
    }
    const double perUnit = sizePt / 1000;
    bool textOpen = false;
    bool inArray = false;
    bool inString = false;
    double pen = 0; // where the pen stands, as the reader will have moved it
    double lineY = 0;
    // The string closes before the array that holds it; with neither open, nothing is written.
    auto closeArray = [&] {
        if (inString)
            content_ += ')';
        if (inArray)
            content_ += "] TJ\n";
        inString = inArray = false;
    };
    // The page's matrix is flipped, which would turn glyphs upside down; the second -1 turns them
    // upright again.
    auto place = [&](const PlacedGlyph& g) {
        content_ += "1 0 0 -1 ";
        number(g.x);
        number(g.y);
        content_ += "Tm\n";
    };
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedGlyph& g = glyphs[i];
        const std::string_view chars = text.substr(g.text, g.textLength);
        if (!fonts_.use(font, g.index, chars)) {
            // A glyph that stands for other characters here than elsewhere
            // (or the "missing" box): the characters go beside it, in a
            // marked sequence of the same element rather than one nested
            // in it (a nested sequence ends the element's text early in
            // some readers).
            if (textOpen) {
                closeArray();
                content_ += "ET\n";
            }
            // openMarked does nothing while a sequence is open. If chars is empty, it opens a
            // plain sequence under the element's role, without ActualText.
            closeMarked();
            openMarked(chars);
            content_ += "BT\n";
            place(g);
            content_ += '(';
            appendGlyph(content_, g.index);
            content_ += ") Tj\nET\n";
            closeMarked();
            textOpen = false;
            continue;
        }
        if (!textOpen) {
            openMarked();
            content_ += "BT\n";
            textOpen = true;
        }
        // TJ moves only along the line, so a new y needs a new text matrix. pen then starts at the
        // glyph's own x, and no adjustment is written before it.
        if (!inArray || std::fabs(g.y - lineY) > 0.0005) {
            closeArray();
            place(g);
            content_ += '[';
            inArray = true;
            lineY = g.y;
            pen = g.x;
        }
        // Kerning and other moves: from where the last glyph's width left
        // the pen, in thousandths of the size. Less than half a thousandth
        // is rounding (the widths are written to a hundredth).
        const double adjust = (pen - g.x) / perUnit;
        // TJ numbers are subtracted. At size 10 a unit is 0.01 pt: with the pen at 105 and the
        // glyph at 104.5, 50 is written and moves it back by 0.5. A smaller gap is not dropped,
        // since pen keeps the difference until it adds up to half a unit.
        if (std::fabs(adjust) >= 0.5) {
            if (inString) {
                content_ += ')';
                inString = false;
            }
            const double written = static_cast<double>(std::llround(adjust * 1000)) / 1000;
            appendNumber(content_, written);
            // Follows the rounded number actually written, so rounding errors do not build up
            // along the line.
            pen -= written * perUnit;
        }
        if (!inString) {
            content_ += '(';
            inString = true;
        }
        appendGlyph(content_, g.index);
        pen += fonts_.advance(font, g.index) * perUnit;
    }
    if (textOpen) {
        closeArray();
        content_ += "ET\n";
    }
}

// The page ends before the elements close, and the fonts come after both, when no further glyph
// can be used. The shared objects reserved by the constructor are filled in last.
bool PdfDocument::finish(std::string& error) {
    if (pageOpen_)
        endPage();
    while (open_.size() > 1)
        endTag();
    if (!fonts_.write(error))
        return false;

    std::string fonts = "<< /Font << ";
    // The names /F0, /F1 and so on must match the font numbers showGlyphs writes in the pages.
    for (std::size_t i = 0; i < fonts_.count(); ++i)
        fonts += "/F" + std::to_string(i) + " " +
                 reference(fonts_.object(static_cast<int32_t>(i))) + " ";
    fonts += ">> >>";
    out_.packed(resources_, fonts);

    std::string kids = "[";
    for (uint32_t page : pageObjects_)
        kids += reference(page) + " ";
    kids += "]";
    out_.packed(pages_, "<< /Type /Pages /Kids " + kids + " /Count " +
                            std::to_string(pageObjects_.size()) + " >>");

    const Element& root = open_.front();
    out_.packed(root.object, "<< /Type /StructElem /S /Document /P " + reference(structRoot_) +
                                 (root.page != 0 ? " /Pg " + reference(root.page) : "") + " /K [" +
                                 root.kids + "] >>");
    // Keys are page indexes in ascending order, as a number tree requires, and equal to each
    // page's StructParents.
    std::string nums = "[";
    for (std::size_t i = 0; i < parentArrays_.size(); ++i)
        nums += std::to_string(i) + " " + reference(parentArrays_[i]) + " ";
    nums += "]";
    const uint32_t parentTree = out_.reserve();
    out_.packed(parentTree, "<< /Nums " + nums + " >>");
    out_.packed(structRoot_, "<< /Type /StructTreeRoot /K " + reference(root.object) +
                                 " /ParentTree " + reference(parentTree) + " /ParentTreeNextKey " +
                                 std::to_string(parentArrays_.size()) + " >>");
    const uint32_t metadata = out_.reserve();
    out_.stream(metadata, "/Type /Metadata /Subtype /XML", xmpPacket(infoTexts_));
    out_.packed(catalog_, "<< /Type /Catalog /Pages " + reference(pages_) + " /StructTreeRoot " +
                              reference(structRoot_) + " /Metadata " + reference(metadata) +
                              " /MarkInfo << /Marked true >> /Lang (en-US)"
                              " /ViewerPreferences << /DisplayDocTitle true >> >>");

    std::string info = "<<";
    const std::pair<const char*, const std::string*> texts[] = {{"Title", &infoTexts_.title},
                                                                {"Author", &infoTexts_.author},
                                                                {"Subject", &infoTexts_.subject},
                                                                {"Creator", &infoTexts_.creator},
                                                                {"Producer", &infoTexts_.creator}};
    for (const auto& [key, value] : texts)
        if (!value->empty())
            info += std::string(" /") + key + " " + textString(*value);
    if (!infoTexts_.creationDate.empty())
        info += " /CreationDate (" + infoTexts_.creationDate + ")";
    info += " >>";
    // The document information stays outside the object streams, where
    // readers of older PDF versions look for it; it is small.
    out_.object(info_, info);

    // The file's identifier, unique to this file: a hash of what makes it
    // this report, and a random number with the time it was written.
    const auto hash = static_cast<unsigned long long>(
        std::hash<std::string>{}(info + std::to_string(pageObjects_.size()) + kids));
    std::random_device device;
    std::mt19937_64 random(
        (static_cast<uint64_t>(device()) << 32 | device()) ^
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Two 64-bit numbers of 16 hex digits each and the closing null take 33 characters.
    char id[40];
    std::snprintf(id, sizeof id, "%016llX%016llX", hash, static_cast<unsigned long long>(random()));
    return out_.finish(catalog_, info_, id);
}

} // namespace corvane::pdf
