/*
 * Turns settings and per-run options into one complete plan, so that the run itself needs neither
 * of them again apart from the cancel flag. Each option that is set wins over its setting, and the
 * plan keeps every path both as named and as absolute. The remaining functions are shorthands that
 * derive format and filter from the settings and pass them to the overloads that do the work.
 */
#include "core/run/ics309_plan.h"

#include "core/ics309/converter_pdf_maker.h"
#include "core/io/child_process.h"
#include "core/io/file_system.h"
#include "core/reports/report_paths.h"

namespace corvane {

namespace {

// The option's engine comes before the settings' one. The result is never Auto: with no converter
// named, Auto falls through to Builtin, so callers have just two cases to handle.
PdfEngine chosenEngine(const ProgramSettings& settings, const Ics309Options& options) {
    const PdfEngine engine = options.engine.value_or(settings.pdfEngine);
    if (engine == PdfEngine::Auto && !options.converter.empty())
        return PdfEngine::Converter;
    return engine == PdfEngine::Converter ? PdfEngine::Converter : PdfEngine::Builtin;
}

} // namespace

Ics309Plan planIcs309(const ProgramSettings& settings, const Ics309Options& options) {
    Ics309Plan plan;
    plan.format = Ics309Format::fromSettings(settings);
    if (options.formLayout)
        plan.format.layout = *options.formLayout == FormLayout::Numbered ? FormLayout::Numbered
                                                                         : FormLayout::Classic;
    if (options.paperSize)
        plan.format.paper = *options.paperSize;
    // A given filter replaces the settings' filter as a whole; the two are not combined.
    plan.filter = options.filter ? *options.filter : MessageFilter::fromSettings(settings);
    plan.htmlNamed = options.htmlPath.empty() ? ics309HtmlPath(settings) : options.htmlPath;
    plan.pdfNamed = options.pdfPath.empty() ? defaultIcs309PdfPath(settings) : options.pdfPath;
    plan.htmlPath = absolutePath(plan.htmlNamed);
    plan.pdfPath = absolutePath(plan.pdfNamed);
    // True only for the default HTML path, not for one the caller named, even if both are the same
    // file.
    plan.ownHtml = options.htmlPath.empty();
    plan.makePdf = options.makePdf;
    plan.engine = chosenEngine(settings, options);
    plan.converterNamed = options.converter;
    // The converter is looked up only when it will be run; otherwise plan.converter keeps its
    // default value.
    if (plan.makePdf && plan.engine == PdfEngine::Converter)
        plan.converter = options.converter.empty() ? findConverter(settings.programFolder)
                                                   : resolveProgram(options.converter);
    plan.programFolder = settings.programFolder;
    plan.timeout = options.timeout;
    return plan;
}

// Uses the names as given, so that a refusal quotes the path the user knows; ReportGuard::check
// resolves them itself.
std::vector<ReportTarget> ics309Targets(const Ics309Plan& plan) {
    std::vector<ReportTarget> targets = {{plan.htmlNamed, "HTML file"}};
    if (plan.makePdf)
        targets.push_back({plan.pdfNamed, "PDF file"});
    return targets;
}

int32_t countIcs309Pages(const MessageList& list, const ProgramSettings& settings) {
    // The Ics309Format argument selects another overload, so this is not a recursion.
    return countIcs309Pages(list, Ics309Format::fromSettings(settings),
                            MessageFilter::fromSettings(settings));
}

std::string buildIcs309Document(const MessageList& list, const ProgramSettings& settings) {
    return buildIcs309Document(list, settings, MessageFilter::fromSettings(settings));
}

std::string buildIcs309Document(const MessageList& list, const ProgramSettings& settings,
                                const MessageFilter& filter) {
    return buildIcs309Document(list, Ics309Format::fromSettings(settings), filter);
}

Ics309Result generateIcs309Report(const MessageList& list, const ProgramSettings& settings,
                                  const Ics309Options& options) {
    return generateIcs309Report(list, planIcs309(settings, options), options.cancel);
}

} // namespace corvane
