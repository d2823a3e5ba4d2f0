// Fonts on Windows, without fontconfig: Corvane's own fonts folder, then the
// system's fonts folder, by file name. The fallbacks come in a fixed order,
// so that a report looks the same on every Windows machine with the same
// fonts: symbols, Chinese, Korean, Japanese, then Arial for Arabic and Hebrew.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/io/file_system.h"
#include "core/io/font_locator.h"
#include "core/io/user_folders.h"

namespace corvane {

namespace {

struct FamilyFiles {
    const char* family;
    const char* regular;
    const char* bold;
};

constexpr FamilyFiles kFamilies[] = {
    {"Arial", "arial.ttf", "arialbd.ttf"},
    {"Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
};

// Regular and bold file of each fallback, in the order they are tried.
constexpr FamilyFiles kFallbacks[] = {
    {"Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Arial", "arial.ttf", "arialbd.ttf"},
    {"Segoe UI Symbol", "seguisym.ttf", "seguisym.ttf"},
    {"Microsoft YaHei", "msyh.ttc", "msyhbd.ttc"},
    {"SimSun", "simsun.ttc", "simsun.ttc"},
    {"Malgun Gothic", "malgun.ttf", "malgunbd.ttf"},
    {"Yu Gothic", "YuGothR.ttc", "YuGothB.ttc"},
    {"Arial", "arial.ttf", "arialbd.ttf"},
};

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) < lower(y);
    });
}

bool isFontName(const std::string& name) {
    if (name.size() < 5)
        return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return ending == ".ttf" || ending == ".otf" || ending == ".ttc";
}

class WindowsFontLocator final : public FontLocator {
  public:
    WindowsFontLocator() {
        own_ = ownFontsFolder();
        std::string windows = environmentVariable("WINDIR");
        if (windows.empty())
            windows = environmentVariable("SystemRoot");
        if (!windows.empty())
            system_ = windows + "\\Fonts\\";
        if (!own_.empty()) {
            std::vector<std::string> names;
            if (listFolder(own_, names)) {
                std::sort(names.begin(), names.end(), lessIgnoringCase);
                for (const std::string& name : names)
                    if (isFontName(name))
                        ownFiles_.push_back(name);
            }
        }
    }

    std::vector<FontFile> familyFonts(const std::vector<std::string>& families,
                                      bool bold) override {
        std::vector<FontFile> found;
        for (const std::string& family : families)
            for (const FamilyFiles& files : kFamilies)
                if (family == files.family)
                    addFile(found, bold ? files.bold : files.regular);
        return found;
    }

    std::vector<FontFile> fallbackFonts(char32_t, bool bold) override {
        // Every font of Corvane's own folder, then the system's fixed order;
        // the caller keeps the first that has the character.
        std::vector<FontFile> found;
        for (const std::string& name : ownFiles_)
            found.push_back({own_ + name, 0});
        for (const FamilyFiles& files : kFallbacks)
            addFile(found, bold ? files.bold : files.regular);
        return found;
    }

  private:
    // The file by name in Corvane's own folder, else in the system's.
    void addFile(std::vector<FontFile>& found, const char* name) {
        for (const std::string& folder : {own_, system_}) {
            if (folder.empty())
                continue;
            FontFile file{folder + name, 0};
            if (regularFileSize(file.path) <= 0)
                continue;
            if (std::find(found.begin(), found.end(), file) == found.end())
                found.push_back(std::move(file));
            return;
        }
    }

    std::string own_, system_;
    std::vector<std::string> ownFiles_;
};

} // namespace

const char* missingFontsAdvice() {
    return "neither the fonts folder beside Corvane nor Windows' fonts folder has glyphs for "
           "most of the report's texts (install Corvane again to get its fonts back)";
}

std::unique_ptr<FontLocator> systemFontLocator() {
    return std::make_unique<WindowsFontLocator>();
}

} // namespace corvane
