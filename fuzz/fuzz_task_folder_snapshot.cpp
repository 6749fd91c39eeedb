// Property: any bytes read as a snapshot give a snapshot or an empty one,
// never a crash, and a snapshot read back from its own bytes is the same.
#include "store/TaskFolderSnapshot.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TaskFolderSnapshot snapshot = TaskFolderSnapshot::fromBytes(bytes);
    const TaskFolderSnapshot again = TaskFolderSnapshot::fromBytes(snapshot.toBytes());
    if (!(again == snapshot) || again.size() != snapshot.size())
        std::abort();
    return 0;
}
