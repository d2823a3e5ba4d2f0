/*
 * Keeps one process-wide list of protected files and folders behind a mutex. Additions are merged
 * in, skipping empty and already listed paths, and readers get a copy that they can go through
 * without holding the lock.
 */
#include "core/io/protected_places.h"

#include <algorithm>
#include <mutex>

namespace corvane {

namespace {

std::mutex placesMutex;
ProtectedPlaces places;

void addAbsent(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const std::string& path : from)
        if (!path.empty() && std::find(to.begin(), to.end(), path) == to.end())
            to.push_back(path);
}

} // namespace

void protectPlaces(const ProtectedPlaces& added) {
    std::lock_guard lock(placesMutex);
    addAbsent(places.files, added.files);
    addAbsent(places.folders, added.folders);
}

ProtectedPlaces protectedPlaces() {
    std::lock_guard lock(placesMutex);
    return places;
}

void forgetProtectedPlaces() {
    std::lock_guard lock(placesMutex);
    places = {};
}

} // namespace corvane
