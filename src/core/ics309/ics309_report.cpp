#include "core/ics309/ics309_report.h"

#include <memory>

#include "core/ics309/builtin_pdf_maker.h"
#include "core/ics309/converter_pdf_maker.h"
#include "core/ics309/ics309_document.h"
#include "core/io/atomic_file.h"
#include "core/io/child_process.h"
#include "core/io/folder_path.h"
#include "core/io/program_folder_files.h"
#include "core/log/activity_log.h"
#include "core/reports/pdf_output_file.h"

namespace corvane {

namespace {

// What the stages of one run share.
struct Ics309Run {
    ProgramSettings settings; // a copy the run cannot see changed
    MessageFilter filter;     // the entries the report holds
    PaperSize paperSize = PaperSize::A4;
    PdfEngine engine = PdfEngine::Builtin;
    std::string converter; // the converter's absolute path; empty when not found
    bool ownHtml = false;  // the HTML document is the program folder's own, not one the user named
    Ics309Result result;
};

std::string findRequestedConverter(const ProgramSettings& settings, const Ics309Options& options) {
    return options.converter.empty() ? findConverter(settings.programFolder)
                                     : resolveProgram(options.converter);
}

// Stage 1: paths, the maker, and the folders the HTML file needs.
Ics309Run prepare(const ProgramSettings& settings, const Ics309Options& options) {
    Ics309Run run;
    run.settings.copySettings(settings);
    if (options.formLayout)
        run.settings.formLayout = *options.formLayout;
    run.filter = options.filter ? *options.filter : MessageFilter::fromSettings(settings);
    run.paperSize = options.paperSize.value_or(settings.paperSize);

    // Absolute paths: the converter must never take a path for an option, and
    // both programs must resolve it the same way.
    Ics309Result& result = run.result;
    run.ownHtml = options.htmlPath.empty();
    const Ics309Paths paths = ics309Paths(settings, options);
    result.htmlPath = absolutePath(paths.html);
    result.pdfPath = absolutePath(paths.pdf);
    if (options.makePdf) {
        run.engine = chooseIcs309Engine(settings, options);
        if (run.engine == PdfEngine::Converter)
            run.converter = findRequestedConverter(settings, options);
    }

    std::string dataFolder = ProgramFolder{settings.programFolder}.dataFolder();
    dataFolder.pop_back(); // without its '/', as folderOfPath gives a folder
    if (!createFolderPath(dataFolder))
        logMessage("Unable to create folder: %s\n", dataFolder.c_str());
    // An HTML path chosen elsewhere gets its folder made the same way.
    const std::string htmlFolder = folderOfPath(result.htmlPath);
    if (htmlFolder != dataFolder && !htmlFolder.empty() && !createFolderPath(htmlFolder))
        logMessage("Unable to create folder: %s\n", htmlFolder.c_str());
    return run;
}

// Stage 2: the document with every "\n" as CR LF, written through a
// temporary file.
bool writeDocument(const MessageList& list, Ics309Run& run) {
    const std::string& path = run.result.htmlPath;
    logMessage("Creating html file %s\n", path.c_str());
    const std::string document = buildIcs309Document(list, run.settings, run.filter);
    // The default HTML document is a file of Corvane's own; one the user
    // named is a report like any other.
    AtomicFile file(path, run.ownHtml ? FileRole::Own : FileRole::Report);
    bool ok = file.open();
    std::string chunk;
    chunk.reserve(1 << 20);
    std::size_t pos = 0;
    while (ok && pos < document.size()) {
        std::size_t newline = document.find('\n', pos);
        std::size_t end = newline == std::string::npos ? document.size() : newline;
        chunk.append(document, pos, end - pos);
        if (newline != std::string::npos)
            chunk.append("\r\n");
        pos = end + (newline != std::string::npos ? 1 : 0);
        if (chunk.size() >= (1 << 20)) {
            ok = file.write(chunk);
            chunk.clear();
        }
    }
    ok = ok && file.write(chunk) && file.commit();
    if (!ok) {
        logMessage("Unable to create %s\n", path.c_str());
        run.result.status = Ics309Result::Status::HtmlFailed;
        run.result.error = "Cannot write the HTML file " + file.errorString();
        return false;
    }
    logMessage("Successfully created %s\n", path.c_str());
    return true;
}

std::unique_ptr<PdfMaker> makerFor(const Ics309Run& run, const Ics309Options& options) {
    if (run.engine == PdfEngine::Converter)
        return std::make_unique<ConverterPdfMaker>(options.converter, run.converter,
                                                   run.settings.programFolder);
    return std::make_unique<BuiltinPdfMaker>();
}

Ics309Result::Status resultStatus(PdfMakerOutcome::Status status) {
    switch (status) {
    case PdfMakerOutcome::Status::Made:
        return Ics309Result::Status::Success;
    case PdfMakerOutcome::Status::Missing:
        return Ics309Result::Status::ConverterMissing;
    case PdfMakerOutcome::Status::TimedOut:
        return Ics309Result::Status::TimedOut;
    case PdfMakerOutcome::Status::Cancelled:
        return Ics309Result::Status::Cancelled;
    case PdfMakerOutcome::Status::Failed:
        break;
    }
    return Ics309Result::Status::PdfFailed;
}

// Stage 3: the chosen maker writes a temporary file beside the PDF; only a
// complete PDF takes the place of the previous one.
void makePdf(const MessageList& list, Ics309Run& run, const Ics309Options& options) {
    Ics309Result& result = run.result;
    const std::string pdfFolder = folderOfPath(result.pdfPath);
    if (!createFolderPath(pdfFolder))
        logMessage("Unable to create folder: %s\n", pdfFolder.c_str());

    std::unique_ptr<PdfMaker> maker = makerFor(run, options);
    result.engine = run.engine;
    result.makerName = maker->name();
    logMessage("Starting to generate pdf file...\n");

    PdfOutputFile output(result.pdfPath);
    const bool created = output.create();
    PdfJob job{.list = list,
               .settings = run.settings,
               .filter = run.filter,
               .paperSize = run.paperSize,
               .htmlPath = result.htmlPath,
               .outputPath = output.tempPath(),
               .timeout = options.timeout,
               .cancel = options.cancel};
    // A missing converter is named even when the target cannot be written
    // either: it is the first thing to mend.
    PdfMakerOutcome made;
    if (created || (run.engine == PdfEngine::Converter && run.converter.empty()))
        made = maker->make(job);
    else
        made.error = output.error();
    result.status = resultStatus(made.status);
    result.warning = made.warning;
    if (made.status != PdfMakerOutcome::Status::Made) {
        result.error = made.error;
        return;
    }
    const std::string who = "The " + maker->name();
    if (!output.written()) {
        result.status = Ics309Result::Status::PdfFailed;
        result.error = who + " wrote no PDF file at " + result.pdfPath;
    } else if (!output.accept()) {
        result.status = Ics309Result::Status::PdfFailed;
        result.error = output.incomplete()
                           ? who + " wrote an incomplete PDF file: " + output.error()
                           : output.error();
    }
}

// Stage 4: the closing line of the log; the result says the rest.
void reportOutcome(const Ics309Run& run) {
    const Ics309Result& result = run.result;
    if (result.ok())
        logMessage("Successfully created pdf file %s\n", result.pdfPath.c_str());
    else
        logMessage("Unable to create pdf file %s\n", result.pdfPath.c_str());
}

} // namespace

Ics309Paths ics309Paths(const ProgramSettings& settings, const Ics309Options& options) {
    return {options.htmlPath.empty() ? ics309HtmlPath(settings) : options.htmlPath,
            options.pdfPath.empty() ? defaultIcs309PdfPath(settings) : options.pdfPath};
}

PdfEngine chooseIcs309Engine(const ProgramSettings& settings, const Ics309Options& options) {
    PdfEngine engine = options.engine.value_or(settings.pdfEngine);
    if (engine == PdfEngine::Auto && !options.converter.empty())
        return PdfEngine::Converter;
    return engine == PdfEngine::Converter ? PdfEngine::Converter : PdfEngine::Builtin;
}

std::string ics309MakerName(const ProgramSettings& settings, const Ics309Options& options) {
    if (chooseIcs309Engine(settings, options) == PdfEngine::Builtin)
        return BuiltinPdfMaker().name();
    return ConverterPdfMaker(options.converter, findRequestedConverter(settings, options),
                             settings.programFolder)
        .name();
}

Ics309Result generateIcs309Report(const MessageList& list, const ProgramSettings& settings,
                                  const Ics309Options& options) {
    Ics309Run run = prepare(settings, options);
    if (!writeDocument(list, run))
        return run.result;
    if (!options.makePdf) {
        run.result.status = Ics309Result::Status::Success;
        return run.result;
    }
    makePdf(list, run, options);
    reportOutcome(run);
    return run.result;
}

} // namespace corvane
