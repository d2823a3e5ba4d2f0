#pragma once

#include <string>
#include <vector>

namespace corvane {

// The message store's files and folders: no file this process writes (a
// report, the settings, the activity log, a temporary file) may be one of
// those files or lie in one of those folders at any depth, however its path
// reaches them (links, other spellings, bind mounts). The writers of core/io
// check the folder they have opened against these places just before they
// create, empty or replace anything, so that a folder swapped after a check
// cannot redirect a write. Places are added as stores become known and stay
// protected for the rest of the run.
struct ProtectedPlaces {
    std::vector<std::string> files;   // store files, present or not
    std::vector<std::string> folders; // folders all of whose files belong to a store
};

// Adds places to those protected; a path already there is not added twice.
void protectPlaces(const ProtectedPlaces& places);

// The places protected now.
ProtectedPlaces protectedPlaces();

// Forgets every protected place (for tests that start afresh).
void forgetProtectedPlaces();

} // namespace corvane
