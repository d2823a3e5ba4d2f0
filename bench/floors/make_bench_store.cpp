// Writes a synthetic RMS Express store for the whole-program measures
// (bench/cli_floors.py) and prints its install folder.
// `make_bench_store MESSAGES [compact]`: compact stores have short fields and
// one recipient a message, so that 10 million messages fit the index cap.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "synthetic_store.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const auto count = static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10));
    const bool compact = argc > 2 && std::strcmp(argv[2], "compact") == 0;
    const corvane::bench::SyntheticStore store =
        corvane::bench::writeSyntheticStore(count, compact ? 1 : 2, compact);
    std::printf("%s %s %zu %zu\n", store.installFolder.c_str(), store.callSign.c_str(),
                store.indexBytes, store.recipientBytes);
    return 0;
}
