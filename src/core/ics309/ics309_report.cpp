#include "core/ics309/ics309_report.h"

#include <memory>

#include "core/ics309/builtin_pdf_maker.h"
#include "core/ics309/converter_pdf_maker.h"
#include "core/ics309/ics309_document.h"
#include "core/io/atomic_file.h"
#include "core/io/folder_path.h"
#include "core/io/program_folder_files.h"
#include "core/log/activity_log.h"
#include "core/reports/pdf_output_file.h"

namespace corvane {

namespace {

// What the stages of one run share.
struct Ics309Run {
    const Ics309Plan& plan;
    Ics309Selection selection;
    const std::atomic<bool>* cancel = nullptr;
    Ics309Result result;
};

// Stage 1: the folders the HTML file needs.
void prepare(const Ics309Run& run) {
    std::string dataFolder = ProgramFolder{run.plan.programFolder}.dataFolder();
    dataFolder.pop_back(); // without its '/', as folderOfPath gives a folder
    if (!createFolderPath(dataFolder))
        logMessage("Unable to create folder: %s\n", dataFolder.c_str());
    // An HTML path chosen elsewhere gets its folder made the same way.
    const std::string htmlFolder = folderOfPath(run.plan.htmlPath);
    if (htmlFolder != dataFolder && !htmlFolder.empty() && !createFolderPath(htmlFolder))
        logMessage("Unable to create folder: %s\n", htmlFolder.c_str());
}

// Stage 2: the document with every "\n" as CR LF, written through a
// temporary file.
bool writeDocument(Ics309Run& run) {
    const std::string& path = run.plan.htmlPath;
    logMessage("Creating html file %s\n", path.c_str());
    const std::string document =
        buildIcs309Document(run.selection.list, run.plan.format, run.selection.filter);
    // The default HTML document is a file of Corvane's own; one the user
    // named is a report like any other.
    AtomicFile file(path, run.plan.ownHtml ? FileRole::Own : FileRole::Report);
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

std::unique_ptr<PdfMaker> makerFor(const Ics309Plan& plan) {
    if (plan.engine == PdfEngine::Converter)
        return std::make_unique<ConverterPdfMaker>(plan.converterNamed, plan.converter,
                                                   plan.programFolder);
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
void makePdf(Ics309Run& run) {
    const Ics309Plan& plan = run.plan;
    Ics309Result& result = run.result;
    const std::string pdfFolder = folderOfPath(result.pdfPath);
    if (!createFolderPath(pdfFolder))
        logMessage("Unable to create folder: %s\n", pdfFolder.c_str());

    std::unique_ptr<PdfMaker> maker = makerFor(plan);
    result.engine = plan.engine;
    result.makerName = maker->name();
    logMessage("Starting to generate pdf file...\n");

    PdfOutputFile output(result.pdfPath);
    const bool created = output.create();
    PdfJob job{.selection = run.selection,
               .format = plan.format,
               .htmlPath = plan.htmlPath,
               .outputPath = output.tempPath(),
               .output = output.sink(),
               .timeout = plan.timeout,
               .cancel = run.cancel};
    // A missing converter is named even when the target cannot be written
    // either: it is the first thing to mend.
    PdfMakerOutcome made;
    if (created || (plan.engine == PdfEngine::Converter && plan.converter.empty()))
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

std::string Ics309Plan::makerName() const {
    if (engine == PdfEngine::Builtin)
        return BuiltinPdfMaker().name();
    return ConverterPdfMaker(converterNamed, converter, programFolder).name();
}

Ics309Result generateIcs309Report(const MessageList& list, const Ics309Plan& plan,
                                  const std::atomic<bool>* cancel) {
    Ics309Run run{.plan = plan, .selection = {list, plan.filter}, .cancel = cancel, .result = {}};
    run.result.htmlPath = plan.htmlPath;
    run.result.pdfPath = plan.pdfPath;
    prepare(run);
    if (!writeDocument(run))
        return run.result;
    if (!plan.makePdf) {
        run.result.status = Ics309Result::Status::Success;
        return run.result;
    }
    makePdf(run);
    reportOutcome(run);
    return run.result;
}

} // namespace corvane
