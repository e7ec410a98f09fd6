#pragma once
// Where the system's loader looks for a shared library it is asked for by name alone
// ("libcups.so.2"), so that a library that cannot be opened is told missing by what is on the
// disk rather than by the loader's reason, which the C library gives in the user's language.
#include <QByteArray>

namespace kiv {

// Whether a file of that name is where the loader looks for it: in a folder of LD_LIBRARY_PATH,
// at a path its cache (/etc/ld.so.cache) keeps for that name on this architecture, or in the
// system's default library folders. A name with a folder is that file alone. A link counts when
// what it points to is there.
bool onLoaderPath(const QByteArray& name);

} // namespace kiv
