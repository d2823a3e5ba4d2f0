// Fonts through fontconfig: the families by name, and for a character none
// of them has, the fonts fontconfig sorts after them that cover it, as a
// desktop program falls back. Corvane's own fonts folder is a configuration
// of its own, asked first.
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/io/font_locator.h"

namespace corvane {

namespace {

// Holds two separate fontconfig configurations, either of which may be null: fonts are then looked
// up in the other alone. Calls change families_ and sorted_ without a lock, so one locator must
// not be used from several threads at once.
class FontconfigLocator final : public FontLocator {
  public:
    FontconfigLocator() {
        system_ = FcInitLoadConfigAndFonts();
        const std::string own = ownFontsFolder();
        if (!own.empty()) {
            // A new configuration starts without fonts, so the one folder added next is all it
            // offers. If adding fails, own_ returns to null and ownFonts reports no set.
            own_ = FcConfigCreate();
            if (own_ != nullptr && FcConfigAppFontAddDir(own_, reinterpret_cast<const FcChar8*>(
                                                                   own.c_str())) == FcFalse) {
                FcConfigDestroy(own_);
                own_ = nullptr;
            }
        }
    }
    ~FontconfigLocator() override {
        // The sorted sets belong to this object and are released before the configuration they
        // were made from. The set from ownFonts is not freed here, as it belongs to own_.
        for (FcFontSet*& set : sorted_)
            if (set != nullptr)
                FcFontSetDestroy(set);
        if (own_ != nullptr)
            FcConfigDestroy(own_);
        if (system_ != nullptr)
            FcConfigDestroy(system_);
    }
    // A copy would destroy the same configurations and font sets a second time.
    FontconfigLocator(const FontconfigLocator&) = delete;
    FontconfigLocator& operator=(const FontconfigLocator&) = delete;

    std::vector<FontFile> familyFonts(const std::vector<std::string>& families,
                                      bool bold) override {
        std::vector<FontFile> found;
        // Own fonts whose family is asked for, in the order asked.
        if (FcFontSet* own = ownFonts()) {
            // The outer loop runs over the families, so the caller's order of preference decides
            // and not the order of files in the folder. isBold gives -1 for slanted faces, which
            // equals neither 0 nor 1, so they never pass.
            for (const std::string& family : families)
                for (int i = 0; i < own->nfont; ++i)
                    if (hasFamily(own->fonts[i], family) && isBold(own->fonts[i]) == (bold ? 1 : 0))
                        add(found, own->fonts[i]);
        }
        // The system's best match for the family list: the first family
        // installed, or what fontconfig substitutes for it.
        if (system_ != nullptr) {
            FcPattern* pattern = request(families, bold);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(system_, pattern, &result)) {
                // Has to come before the pattern is destroyed, because the file name add reads
                // lies inside it.
                add(found, match);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        // Remembered for fallbackFonts, whose request to fontconfig starts from this list. Call
        // familyFonts first, or the fallback order is made without any family preference.
        families_ = families;
        return found;
    }

    std::vector<FontFile> fallbackFonts(char32_t character, bool bold) override {
        std::vector<FontFile> found;
        if (FcFontSet* own = ownFonts())
            for (int i = 0; i < own->nfont; ++i)
                if (covers(own->fonts[i], character))
                    add(found, own->fonts[i]);
        // One slot per weight: index 0 for regular, 1 for bold. Sorting ranks all system fonts and
        // is costly, so it is done on the first call for a weight and the result serves further
        // characters.
        FcFontSet*& sorted = sorted_[bold ? 1 : 0];
        if (sorted == nullptr && system_ != nullptr) {
            FcPattern* pattern = request(families_, bold);
            FcResult result = FcResultNoMatch;
            // FcTrue trims the list: a font that adds no character beyond those before it is
            // dropped. The returned set is ours to free, which the destructor does.
            sorted = FcFontSort(system_, pattern, FcTrue, nullptr, &result);
            FcPatternDestroy(pattern);
        }
        // The limit of 4 counts the own fonts already found. With three own fonts covering the
        // character at most one system font is added, and with four or more none is; the own fonts
        // themselves are not limited.
        if (sorted != nullptr)
            for (int i = 0; i < sorted->nfont && found.size() < 4; ++i)
                if (covers(sorted->fonts[i], character))
                    add(found, sorted->fonts[i]);
        return found;
    }

  private:
    // The caller must destroy the pattern. Both callers check system_ first, because fontconfig
    // would take a null configuration to mean its current one.
    FcPattern* request(const std::vector<std::string>& families, bool bold) {
        FcPattern* pattern = FcPatternCreate();
        for (const std::string& family : families)
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // Applies the configuration's rules, such as aliases, and then fills in defaults for what
        // is still unset. Matching and sorting expect both steps, in this order.
        FcConfigSubstitute(system_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        return pattern;
    }

    FcFontSet* ownFonts() {
        return own_ == nullptr ? nullptr : FcConfigGetFonts(own_, FcSetApplication);
    }

    static bool hasFamily(FcPattern* font, const std::string& family) {
        FcChar8* name = nullptr;
        // A font can carry several family names, for instance in several languages; k walks
        // through them until fontconfig reports no further one.
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
                return true;
        return false;
    }

    // Upright faces only: regular (false) or bold (true); -1 for others.
    static int isBold(FcPattern* font) {
        // The defaults stay in place when the font does not state a value, so a face without
        // weight and slant counts as upright and regular.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        if (slant != FC_SLANT_ROMAN)
            return -1;
        // The boundary is demibold, not bold: a medium face counts as regular, a semibold one as
        // bold.
        return weight >= FC_WEIGHT_DEMIBOLD ? 1 : 0;
    }

    static bool covers(FcPattern* font, char32_t character) {
        FcCharSet* set = nullptr;
        return FcPatternGetCharSet(font, FC_CHARSET, 0, &set) == FcResultMatch &&
               FcCharSetHasChar(set, character) == FcTrue;
    }

    // Adds a font once only: a face found by two families, or in both configurations under the
    // same file and index, keeps its first and therefore preferred place. Fonts without a file are
    // skipped.
    static void add(std::vector<FontFile>& found, FcPattern* font) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            return;
        // A collection file holds several faces, told apart by this index; without one, 0 is the
        // first face.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FontFile f{reinterpret_cast<const char*>(file), index};
        for (const FontFile& known : found)
            if (known == f)
                return;
        found.push_back(std::move(f));
    }

    FcConfig* system_ = nullptr;
    FcConfig* own_ = nullptr;
    FcFontSet* sorted_[2] = {nullptr, nullptr};
    std::vector<std::string> families_;
};

} // namespace

const char* missingFontsAdvice() {
    return "the fonts fontconfig offers have no glyphs for most of the report's texts (install "
           "fonts-liberation2 and fonts-dejavu-core, and check FONTCONFIG_FILE)";
}

// Each call loads the fontconfig configuration and its fonts anew, so keep the locator and reuse
// it.
std::unique_ptr<FontLocator> systemFontLocator() {
    return std::make_unique<FontconfigLocator>();
}

} // namespace corvane
