#pragma once

#include <span>
#include <string_view>

#include "core/store/message_entry.h"

namespace corvane {

// Winlink's own addresses: position reports go to QTH, account notices come
// from SERVICE, whitelist and option changes go to SYSTEM, catalog requests to
// INQUIRY. Compared without regard to letter case, with or without "SMTP:"
// and "@winlink.org".
inline constexpr std::string_view kServiceAddresses[] = {"SYSTEM", "SERVICE", "QTH", "INQUIRY"};

// True when address is one of kServiceAddresses.
bool isServiceAddress(std::string_view address);

// True when a Pat "Type:" value marks Winlink's own traffic: anything but
// Private; an empty (missing) type is Private.
bool isServiceType(std::string_view type);

// True when the sender, or every recipient (at least one), is a service address.
bool hasServiceAddresses(std::string_view sender, std::span<const RecipientEntry> recipients);

// Sets kServiceMessage on every entry of list whose addresses make it service
// traffic (a reader that knows the message type has set it already).
void markServiceMessages(MessageList& list);

} // namespace corvane
