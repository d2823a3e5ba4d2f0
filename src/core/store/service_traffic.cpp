/*
 * Tells service traffic from other mail, by a message's addresses or by its type value, and
 * records the verdict on the addresses as a flag on the list's entries.
 */
#include "core/store/service_traffic.h"

#include "core/text/ascii.h"

namespace corvane {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

bool isServiceAddress(std::string_view address) {
    if (startsWithIgnoringCase(address, "SMTP:"))
        address.remove_prefix(5);
    if (endsWithIgnoringCase(address, "@winlink.org"))
        address.remove_suffix(12);
    for (const std::string_view service : kServiceAddresses)
        if (equalsIgnoringAsciiCase(address, service))
            return true;
    return false;
}

bool isServiceType(std::string_view type) {
    return !type.empty() && !equalsIgnoringAsciiCase(type, "Private");
}

bool hasServiceAddresses(std::string_view sender, std::span<const RecipientEntry> recipients) {
    if (isServiceAddress(sender))
        return true;
    // Without this check a message with no recipients would pass the loop below and count as
    // service traffic.
    if (recipients.empty())
        return false;
    for (const RecipientEntry& recipient : recipients)
        if (!isServiceAddress(recipient.address()))
            return false;
    return true;
}

// The flag is only ever added, so one set earlier stays even when the addresses do not confirm it.
void markServiceMessages(MessageList& list) {
    for (MessageEntry& entry : list.entries())
        if (hasServiceAddresses(entry.sender(), list.recipients(entry)))
            entry.flags |= kServiceMessage;
}

} // namespace corvane
