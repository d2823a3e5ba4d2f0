// `corvane-cli journal`: the operator's own entries (voice and phone traffic,
// radiograms, word in person), notes on Winlink messages, and their history.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_commands.h"
#include "core/datetime/date_argument.h"
#include "core/datetime/date_format.h"
#include "core/journal/journal.h"
#include "core/journal/journal_list.h"
#include "core/log/activity_log.h"
#include "core/run/run_service.h"
#include "core/text/visible_text.h"
#include "option_value.h"
#include "standard_output.h"

namespace corvane::cli {

namespace {

// Quoted and separated by commas, as in 'voice', 'phone'. Taking the words from journalMethodWords
// keeps the messages in step with what it lists.
std::string methodChoices() {
    std::string words;
    for (const std::string_view word : journalMethodWords()) {
        if (!words.empty())
            words += ", ";
        words += '\'';
        words += word;
        words += '\'';
    }
    return words;
}

// Digits only, so "", "+5" and "-5" give nothing, while "007" gives 7. At most 18 digits stay
// below the int64_t limit, which has 19, so strtoll cannot overflow.
std::optional<int64_t> entryId(const std::string& text) {
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The fields of add and edit; what is not given stays as it is (edit) or
// takes its default (add: now, in, no number, no note).
struct EntryOptions {
    std::optional<DateSerial> time; // UTC
    std::optional<JournalDirection> direction;
    std::optional<std::string> from, to, subject, number, note;
    std::optional<JournalMethod> method;
    std::vector<std::string> rest; // words that are no option
};

// Reads the entry options of args from first on; a usage message in error.
bool takeEntryOptions(const std::vector<std::string>& args, std::size_t first, int32_t timeMode,
                      EntryOptions& options, std::string& error) {
    // takeValue moves i onto a value that stands as its own word, and the loop's step then passes
    // it.
    for (std::size_t i = first; i < args.size(); ++i) {
        // A reference to the option word itself; it still names that word after takeValue has
        // moved i.
        const std::string& arg = args[i];
        std::string value;
        bool missing = false;
        if (arg == "--in" || arg == "--out") {
            // When both are given, the later one counts.
            options.direction = arg == "--in" ? JournalDirection::In : JournalDirection::Out;
            continue;
        }
        if (takeValue(args, i, "--time", value, missing)) {
            // A missing value is not parsed, so it ends in the same refusal as an unreadable one;
            // only the message differs, quoting the value when there is one.
            const auto shown =
                missing ? std::nullopt : parseDateArgument(value, RangeEnd::From, timeMode);
            if (!shown) {
                error = "--time needs a date-time such as " + std::string(kDateArgumentForms) +
                        (missing ? std::string() : ", not '" + value + "'");
                return false;
            }
            // The operator types the time in the zone times are shown in, but entries hold UTC, so
            // it is converted before it is stored.
            options.time = utcFromDisplayTime(*shown, timeMode);
            continue;
        }
        if (takeValue(args, i, "--method", value, missing)) {
            options.method = journalMethodFromWord(value);
            if (!options.method) {
                error = "--method needs one of " + methodChoices() +
                        (missing ? std::string() : ", not '" + value + "'");
                return false;
            }
            continue;
        }
        struct Text {
            std::string_view name;
            std::optional<std::string>* field;
            std::size_t limit;
        };
        // Each row ties an option to its field and its limit. The limits count bytes, so text
        // outside ASCII reaches them with fewer characters.
        const Text texts[] = {{"--from", &options.from, kMaxJournalText},
                              {"--to", &options.to, kMaxJournalText},
                              {"--subject", &options.subject, kMaxJournalText},
                              {"--number", &options.number, 40},
                              {"--note", &options.note, kMaxJournalNote}};
        bool taken = false;
        for (const Text& text : texts) {
            // An empty value is a value here (it clears the field); no value
            // at all is not.
            const std::size_t at = i;
            value.clear();
            if (!takeValue(args, i, text.name, value, missing))
                continue;
            // takeValue sets missing for an absent value and for an empty one, so the two are told
            // apart here. "--note" as the last word leaves i where it was and is refused; "--note"
            // followed by "" moves i, and "--note=" differs from the bare name, so both store an
            // empty text.
            if (missing && arg == text.name && i == at) {
                error = std::string(text.name) + " needs a text";
                return false;
            }
            if (value.size() > text.limit) {
                error = std::string(text.name) + " takes at most " + std::to_string(text.limit) +
                        " bytes";
                return false;
            }
            *text.field = value;
            // break leaves only the table's loop; taken tells the outer loop that this argument is
            // dealt with, so it is not checked again as an unknown option.
            taken = true;
            break;
        }
        if (taken)
            continue;
        // A lone "-" is not an option and goes to rest, but "-5" is refused here and never reaches
        // entryId.
        if (arg.size() > 1 && arg.front() == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        }
        options.rest.push_back(arg);
    }
    return true;
}

// Copies only what was given. An option given as an empty text is set too, so it overwrites the
// field and clears it, whereas an option left out keeps the entry's value.
void apply(const EntryOptions& options, JournalEntry& entry) {
    if (options.time)
        entry.time = *options.time;
    if (options.direction)
        entry.direction = *options.direction;
    if (options.method)
        entry.method = *options.method;
    // The pairs hold pointers: *value asks whether the option was given, **value is its text.
    for (const auto& [value, field] :
         {std::pair{&options.from, &entry.from}, std::pair{&options.to, &entry.to},
          std::pair{&options.subject, &entry.subject},
          std::pair{&options.number, &entry.stationNumber}, std::pair{&options.note, &entry.note}})
        if (*value)
            *field = **value;
}

// The journal for a change: made when missing, writable, or the reason.
bool openForWriting(Journal& journal) {
    journal.open(true);
    if (journal.writable())
        return true;
    // Only the message is wanted here; the callers return kExitFailure themselves.
    failure(journal.problem());
    return false;
}

// One entry as a line: id, time, direction, method, from, to, subject,
// station number, note, separated by TAB; "deleted" after a deleted one.
std::string entryLine(const JournalEntry& entry, int32_t timeMode) {
    std::string line = std::to_string(entry.id);
    for (const std::string& text :
         {formatEntryTime(entry.time, timeMode), std::string(journalDirectionWord(entry.direction)),
          std::string(journalMethodWord(entry.method)), entry.from, entry.to, entry.subject,
          entry.stationNumber, entry.note}) {
        line += '\t';
        // Control characters are escaped, so a TAB or line break inside a field cannot add a
        // column or a row.
        line += visibleText(text);
    }
    // A tenth column that only deleted entries have; the first nine keep their places.
    if (entry.deleted)
        line += "\tdeleted";
    line += '\n';
    return line;
}

int listEntries(CliContext& context) {
    bool withDeleted = false;
    bool withHistory = false;
    // args[0] is the word "list" itself.
    for (std::size_t i = 1; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        if (arg == "--deleted")
            withDeleted = true;
        else if (arg == "--history")
            withHistory = true;
        else
            return usageError("journal list takes --deleted and --history, not '" + arg + "'");
    }
    Journal journal(Journal::pathIn(context.settings.programFolder));
    // Unlike openForWriting, a listing does not ask for a missing journal to be made.
    journal.open(false);
    if (journal.state() == JournalState::Unreadable)
        return failure(journal.problem());
    const int32_t timeMode = context.settings.timeMode;
    std::string out;
    for (const JournalEntry& entry : journal.entries(withDeleted)) {
        out += entryLine(entry, timeMode);
        // Earlier versions follow their entry, indented by two spaces. The time of the change is
        // formatted in mode 0 whatever timeMode is, while the row after it uses timeMode.
        if (withHistory)
            for (const JournalEntry& earlier : journal.history(entry.id))
                out += "  was (until a change after " + formatEntryTime(earlier.changed, 0) +
                       "): " + entryLine(earlier, timeMode);
    }
    // Notes belong to messages and not to entries, so they come after the entries, with "note"
    // where an entry has its number.
    if (withHistory)
        for (const MessageNote& note : journal.notes())
            out += "note\t" + visibleText(note.storeKind) + '\t' + visibleText(note.messageId) +
                   '\t' + visibleText(note.note) + '\n';
    writeOut(out);
    // A journal read in part is never taken for the whole one.
    if (!journal.problem().empty())
        writeError("Warning: " + journal.problem());
    // A read-only journal may report a problem and still count as whole; with any other problem
    // the command fails although the rows were written. finishStandardOutput stands first so that
    // the output is finished in either case.
    const bool whole = journal.problem().empty() || journal.state() == JournalState::ReadOnly;
    return finishStandardOutput() && whole ? kExitOk : kExitFailure;
}

// The arguments are checked in full before the log and the journal are opened, so a usage error
// does not make a journal.
int addEntry(CliContext& context) {
    EntryOptions options;
    std::string error;
    if (!takeEntryOptions(context.args, 1, context.settings.timeMode, options, error))
        return usageError(error);
    if (!options.rest.empty())
        return usageError("journal add takes options only, not '" + options.rest.front() + "'");
    if (!options.method)
        return usageError("journal add needs --method (" + methodChoices() + ")");
    if (!options.subject || options.subject->empty())
        return usageError("journal add needs --subject");
    JournalEntry entry;
    // Set before apply, so that --time replaces it; the other way round the current time would
    // overwrite the operator's.
    entry.time = currentUtcSerial();
    apply(options, entry);
    RunLog run(context.settings, LogFileMode::Append, context.verbose ? stderr : nullptr);
    Journal journal(Journal::pathIn(context.settings.programFolder));
    if (!openForWriting(journal))
        return kExitFailure;
    // An empty result means nothing was added, and the reason is in error(); problem() is for
    // opening, as in openForWriting.
    const auto id = journal.add(entry);
    if (!id)
        return failure(journal.error());
    // int64_t may be long or long long depending on the platform, so the cast makes it match %lld.
    logMessage("Journal entry %lld added\n", static_cast<long long>(*id));
    std::printf("Added journal entry %lld\n", static_cast<long long>(*id));
    return kExitOk;
}

// Edit and delete share the parsing, the entry's number and the lookup, and part only once the
// entry is known to exist.
int editEntry(CliContext& context, bool remove) {
    const char* name = remove ? "journal delete" : "journal edit";
    EntryOptions options;
    std::string error;
    if (!takeEntryOptions(context.args, 1, context.settings.timeMode, options, error))
        return usageError(error);
    // Options may stand before or after the number, since takeEntryOptions gathers the words that
    // are no option in rest.
    if (options.rest.size() != 1 || !entryId(options.rest.front()))
        return usageError(std::string(name) + " needs the number of one entry (see journal list)");
    const int64_t id = *entryId(options.rest.front());
    // The shared parser accepts the options of add, so delete has to refuse them itself: "delete
    // 5" has two arguments, "delete 5 --note x" has four.
    if (remove && context.args.size() > 2)
        return usageError("journal delete takes the entry's number only");
    RunLog run(context.settings, LogFileMode::Append, context.verbose ? stderr : nullptr);
    Journal journal(Journal::pathIn(context.settings.programFolder));
    if (!openForWriting(journal))
        return kExitFailure;
    // The stored entry is the base of an edit, so fields without an option go back unchanged.
    std::optional<JournalEntry> entry = journal.entry(id);
    if (!entry)
        return failure("The journal has no entry " + std::to_string(id) + ".");
    if (remove) {
        if (!journal.remove(id))
            return failure(journal.error());
        logMessage("Journal entry %lld deleted\n", static_cast<long long>(id));
        std::printf("Deleted journal entry %lld (kept in its history)\n",
                    static_cast<long long>(id));
        return kExitOk;
    }
    apply(options, *entry);
    // Checked after apply because the subject may come from the stored entry or from --subject,
    // and before edit so that an entry without one is not written.
    if (entry->subject.empty())
        return usageError("an entry needs a subject");
    if (!journal.edit(*entry))
        return failure(journal.error());
    logMessage("Journal entry %lld changed\n", static_cast<long long>(id));
    std::printf("Changed journal entry %lld\n", static_cast<long long>(id));
    return kExitOk;
}

int noteMessage(CliContext& context) {
    std::vector<std::string> words;
    for (std::size_t i = 1; i < context.args.size(); ++i)
        words.push_back(context.args[i]);
    // Exactly two words, so a note of several words must be quoted; an empty word counts, which is
    // how a note is cleared.
    if (words.size() != 2)
        return usageError("journal note needs a message id and the note (\"\" clears it)");
    const std::string& messageId = words[0];
    const std::string& note = words[1];
    if (note.size() > kMaxJournalNote)
        return usageError("a note takes at most " + std::to_string(kMaxJournalNote) + " bytes");
    RunLog run(context.settings, LogFileMode::Append, context.verbose ? stderr : nullptr);
    // The note belongs to a message of the store the settings name.
    const StoreLoad store = loadSortedStore(context.settings);
    if (!store.loaded())
        return failure("Cannot read the message store: " + storeProblemText(context, store));
    bool found = false;
    // The list can hold the journal's own entries among the messages. Those carry kJournalEntry
    // and are passed over, so a note can only go to a message of the store.
    for (const MessageEntry& entry : store.list)
        found = found || ((entry.flags & kJournalEntry) == 0 && entry.messageId() == messageId);
    if (!found)
        return failure("The message store has no message " + visibleText(messageId) + ".");
    // Opened only once the message is found, because openForWriting makes a missing journal and a
    // mistyped id should not.
    Journal journal(Journal::pathIn(context.settings.programFolder));
    if (!openForWriting(journal))
        return kExitFailure;
    // The kind of the store goes with the message id, and listEntries prints both for each note.
    if (!journal.setNote(messageId, journalStoreKind(store.kind), note))
        return failure(journal.error());
    logMessage("Journal note on %s %s\n", visibleText(messageId).c_str(),
               note.empty() ? "cleared" : "written");
    std::printf("%s the note on %s\n", note.empty() ? "Cleared" : "Wrote",
                visibleText(messageId).c_str());
    return kExitOk;
}

} // namespace

// The action word stays in args, which is why the functions called here start reading at index 1.
int runJournalCommand(CliContext& context) {
    const std::string action = context.args.empty() ? std::string() : context.args.front();
    if (action == "list")
        return listEntries(context);
    if (action == "add")
        return addEntry(context);
    if (action == "edit")
        return editEntry(context, false);
    if (action == "delete")
        return editEntry(context, true);
    if (action == "note")
        return noteMessage(context);
    return usageError(action.empty()
                          ? "journal needs add, list, note, edit or delete"
                          : "journal takes add, list, note, edit or delete, not '" + action + "'");
}

} // namespace corvane::cli
