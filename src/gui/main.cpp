#include <QApplication>

#include "main/program_icon.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(corvane::gui::programIcon());
    return 0;
}
