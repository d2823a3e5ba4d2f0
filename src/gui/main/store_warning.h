#pragma once

#include <string>

class QWidget;

namespace corvane::gui {

// After the user named an install folder and a call sign: whether a message
// store is there. When none is (or it cannot be read), a warning names the
// paths tried and the stations whose stores the folder does hold, and asks
// whether to go back and correct it. true: go on (a store was found, or the
// user chose "Use anyway"); false: go back.
bool confirmStoreOrGoBack(QWidget* parent, const std::string& installFolder,
                          const std::string& callSign);

} // namespace corvane::gui
