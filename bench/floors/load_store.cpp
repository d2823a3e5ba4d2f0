// The load of a store as a whole process: read, parse, attach and sort, as
// both programs do before they show or write anything. `load_store INSTALL CALL`
#include <cstdio>

#include "core/store/message_order.h"
#include "core/store/store_load.h"

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    corvane::StoreLoad load = corvane::loadStore(argv[1], argv[2]);
    if (!load.loaded())
        return 1;
    corvane::sortMessageList(load.list, corvane::SortByDateTime);
    std::printf("%zu messages\n", load.list.size());
    return 0;
}
