#pragma once

#include <memory>
#include <string>
#include <vector>

namespace corvane {

// A font file and the face in it (a collection holds several).
struct FontFile {
    std::string path;
    int index = 0;
    bool operator==(const FontFile&) const = default;
};

// Where the fonts texts are drawn in are found. Corvane's own "fonts"
// folder beside the program (where a package or installer put one) comes
// first on every system, so that the same store gives the same PDF on every
// machine; the system's fonts after it.
class FontLocator {
  public:
    virtual ~FontLocator() = default;

    // The faces of the first families (in order of preference) that are
    // installed, regular or bold, best first.
    virtual std::vector<FontFile> familyFonts(const std::vector<std::string>& families,
                                              bool bold) = 0;

    // Faces that may have a glyph for a character the family fonts lack,
    // best first. The caller checks each face's coverage itself.
    virtual std::vector<FontFile> fallbackFonts(char32_t character, bool bold) = 0;
};

// The locator of this system: fontconfig on Linux, the program's folder and
// %WINDIR%\Fonts on Windows.
std::unique_ptr<FontLocator> systemFontLocator();

// What the user can do when this system's locator offers no usable font, in
// a few words for an error message.
const char* missingFontsAdvice();

// The folder of Corvane's own fonts ("fonts" beside the program, with a
// trailing separator), "" when there is none.
std::string ownFontsFolder();

} // namespace corvane
