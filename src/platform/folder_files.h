#pragma once
// The files of a folder, told from the folder's own list wherever it can be. A folder's list
// gives each entry's kind with its name: a plain file or a folder is told without a look at
// the entry, and only a link (or an entry of a file system that gives no kinds) is followed to
// what it leads to. A link of the program folder may lead onto a network disk whose server has
// stopped answering (the saved-figure stores may): following it then waits in the system until
// the server answers, so the caller names the entries it wants, and no other is ever followed.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace kiv {

// Whether an entry of a folder, by its name alone, is one the caller wants.
using WantedName = std::function<bool(QStringView name)>;

enum class HiddenFiles { Left, Listed };

// The names of the entries of `folder` that `wanted` accepts and that are files, links to files
// included (links followed as the system follows them; a link to no file is none), in the order
// the file system lists them. Entries whose name begins with a period are left out unless
// `hidden` lists them. Nothing when the folder can't be listed.
std::optional<QStringList> filesIn(const QString& folder, const WantedName& wanted, HiddenFiles hidden = HiddenFiles::Left);

} // namespace kiv
