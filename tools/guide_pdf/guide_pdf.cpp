// corvane-guide-pdf: turns the user guide's HTML into the help document PDF
// with Qt's own text layout, for systems without the wkhtmltopdf converter.
// Qt's rich text knows a subset of CSS, so the printed guide is plainer than
// the converter's, but it has every chapter, picture and searchable text.
// Usage: corvane-guide-pdf GUIDE.html STYLE.css OUTPUT.pdf TITLE

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace {

QString readText(const QString& path, bool& ok) {
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(file.readAll()) : QString();
}

// The parts of the style sheet that Qt's rich text cannot use are left out:
// zoom scales a page that Qt lays out at its real size anyway.
QString qtStyleSheet(QString css) {
    css.remove(QRegularExpression(QStringLiteral("zoom:[^;]*;")));
    return css;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: corvane-guide-pdf GUIDE.html STYLE.css OUTPUT.pdf TITLE\n");
        return 2;
    }
    bool ok = false;
    const QString html = readText(args[1], ok);
    if (!ok) {
        std::fprintf(stderr, "corvane-guide-pdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString css = readText(args[2], ok);
    if (!ok) {
        std::fprintf(stderr, "corvane-guide-pdf: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }

    QTextDocument document;
    document.setDefaultStyleSheet(qtStyleSheet(css));
    // Pictures are named relative to the guide's folder; each is handed to
    // the document before the text that shows it.
    const QDir folder = QFileInfo(args[1]).absoluteDir();
    const QRegularExpression image(QStringLiteral("<img\\b[^>]*\\bsrc=\"([^\"]+)\""));
    for (auto match = image.globalMatch(html); match.hasNext();) {
        const QString name = match.next().captured(1);
        QImage picture(folder.filePath(name));
        if (picture.isNull()) {
            std::fprintf(stderr, "corvane-guide-pdf: cannot read the picture %s\n",
                         qPrintable(folder.filePath(name)));
            return 1;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }
    document.setHtml(html);

    // Written beside the target and renamed, so a failure leaves no half a guide.
    const QString output = args[3];
    const QString partial = output + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setTitle(args[4]);
        writer.setCreator(QStringLiteral("Corvane"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        writer.setResolution(300);
        document.print(&writer);
    }
    QFile::remove(output);
    if (QFileInfo(partial).size() == 0 || !QFile::rename(partial, output)) {
        QFile::remove(partial);
        std::fprintf(stderr, "corvane-guide-pdf: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
