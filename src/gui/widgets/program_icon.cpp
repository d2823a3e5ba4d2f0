#include "gui/widgets/program_icon.h"

// The resources live in a static library: register them explicitly, since the
// linker would otherwise drop the unreferenced resource object.
static void registerIconResources() {
    Q_INIT_RESOURCE(corvane);
}

namespace corvane::gui {

QIcon programIcon() {
    static const QIcon icon = [] {
        registerIconResources();
        QIcon result;
        for (int size : {16, 32, 48, 64, 128, 256})
            result.addFile(QStringLiteral(":/icons/corvane-%1.png").arg(size), QSize(size, size));
        return result;
    }();
    return icon;
}

} // namespace corvane::gui
