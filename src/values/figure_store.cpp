#include "values/figure_store.h"

#include "platform/db/database.h"
#include "platform/in_progress_file.h"
#include "platform/language.h"
#include "platform/program_end.h"
#include "platform/program_folder.h"
#include "platform/store_wait.h"
#include "numbers/numbers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::store {
namespace {

using db::DbError;
using db::Value;
namespace files = kiv::files;

// The pause before the first second try; each next one waits twice as long.
constexpr int kFirstPauseMs = 5;

// The pause between the tries made past kReplaceMomentMs while another program's replace is seen
// under way: short, since the name comes back the moment that replace ends.
constexpr int kSeenPauseMs = 10;

// A text of a column read as the number its box would show, in the column's form; nothing
// when it is not one.
std::optional<QString> inForm(QStringView text, TextForm form)
{
    if (form == TextForm::Total) {
        const num::LeadingNumber n = num::readLeadingNumber(text);
        if (!n.readsFully || !std::isfinite(n.value) || !std::isfinite(num::toSingle(n.value)))
            return std::nullopt;
        return num::totalForm(num::toSingle(n.value));
    }
    const std::optional<num::Units> units = num::acceptedAmount(text);
    if (!units)
        return std::nullopt;
    return form == TextForm::Entry ? num::entryForm(*units) : num::normalisedForm(*units);
}

// What the store keeps of a text: the plain number, without the entry form's blank.
QString storedText(const QString& formed, TextForm form)
{
    return form == TextForm::Entry ? formed.trimmed() : formed;
}

Failure failureOf(const DbError& e, const QString& path)
{
    Failure f;
    f.file = path;
    f.detail = e.detail();
    f.systemError = e.systemError();
    if (QFileInfo(path).isDir()) {
        f.kind = Failure::Kind::IsFolder;
        return f;
    }
    switch (e.code()) {
    case DbError::Code::CannotOpen: {
        // The system's own answer for the name: a look refused on the way is no missing file.
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0)
            f.kind = errno == EACCES || errno == EPERM ? Failure::Kind::NoPermission : Failure::Kind::FileMissing;
        else if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
            f.kind = Failure::Kind::NoPermission;
        else
            f.kind = Failure::Kind::CannotOpen;
        break;
    }
    case DbError::Code::NotADatabase:
        f.kind = Failure::Kind::NotADatabase;
        break;
    case DbError::Code::NoSuchTable:
        f.kind = Failure::Kind::NoTable;
        break;
    case DbError::Code::NoSuchColumn:
        f.kind = Failure::Kind::NoColumn;
        break;
    case DbError::Code::NoCurrentRow:
        f.kind = Failure::Kind::Empty;
        break;
    case DbError::Code::ReadOnly:
        f.kind = Failure::Kind::ReadOnly;
        break;
    case DbError::Code::LinkLoop:
        f.kind = Failure::Kind::LinkLoop;
        break;
    case DbError::Code::NoAnswer:
        f.kind = Failure::Kind::NoAnswer;
        break;
    case DbError::Code::WriteFailed:
    case DbError::Code::Other:
        f.kind = Failure::Kind::WriteFailed;
        break;
    }
    return f;
}

Failure failure(Failure::Kind kind, const QString& path, int column = -1)
{
    Failure f;
    f.kind = kind;
    f.file = path;
    f.column = column;
    return f;
}

WritableCheck& writableOverride()
{
    static WritableCheck check;
    return check;
}

// The file system's answer: a folder this user may create files in (a read-only mount says no).
bool folderWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// The folder a store is written into, created when missing; only the user's own folder can be,
// and it keeps the firm's figures to that user alone.
bool ensureFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    return true;
}

// Whether the user's own store is there, as the system tells it for the path (links followed,
// as for any file the program opens). A path that can't be searched (EACCES on a folder on the
// way, an unreachable home) is neither there nor missing, and a file there that this user may
// not read is no store to pass over: both keep the store out of reach, with the system's error.
// A path through a plain file (ENOTDIR) holds nothing; a folder in the file's place is for Save
// and Restore to report.
struct OwnStore {
    bool present = false;
    int unreachable = 0; // errno, or 0
};

OwnStore ownStoreAt(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return {false, error};
    }
    if (!S_ISDIR(info.st_mode) && ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return {true, error};
    }
    return {true, 0};
}

Failure unreachableStore(const StoreLocation& where)
{
    Failure f = failure(Failure::Kind::Unreachable, where.restoreFrom);
    if (where.unreachable != EACCES && where.unreachable != EPERM)
        f.detail = QString::fromLocal8Bit(std::strerror(where.unreachable));
    return f;
}

// The store's table, read whole; throws DbError.
std::shared_ptr<db::Snapshot> readTable(const FigureStore& store, const QString& path)
{
    const std::shared_ptr<db::Database> database = db::Database::open(path, true);
    return database->openSnapshot(store.table);
}

} // namespace

bool mayBeReplaceMoment(Failure::Kind kind, int systemError)
{
    switch (kind) {
    case Failure::Kind::FileMissing:
    case Failure::Kind::CannotOpen:
    case Failure::Kind::NotADatabase:
    case Failure::Kind::NoTable:
        return true;
    case Failure::Kind::ReadOnly:
    case Failure::Kind::WriteFailed:
        // What the system answers for a name that went away under the call (or leads to a
        // file removed since), for a file the disk could not read or write at that moment, for
        // a name busy then (libfuse's answer when it can't move the old file aside), and what a
        // network disk answers for a rename it refused after the checks had passed.
        switch (systemError) {
        case ENOENT:
        case ESTALE:
        case EIO:
        case ENXIO:
        case EBUSY:
        case EAGAIN:
        case EINTR:
        case EACCES:
        case EPERM:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

QString storePath(const FigureStore& store)
{
    return joinPath(programFolder(), store.fileName);
}

StoreLocation locateStore(const FigureStore& store, const QString& programFolder, const QString& userFolder, const WritableCheck& canWrite)
{
    const QString delivered = joinPath(programFolder, store.fileName);
    if (userFolder.isEmpty())
        return {delivered, delivered, delivered};
    // The user's own store, once there, holds that user's figures whatever the program folder
    // has become since (writable after a change of permissions, a copied folder, root).
    const QString own = joinPath(userFolder, store.fileName);
    const OwnStore state = ownStoreAt(own);
    if (state.unreachable)
        return {own, own, own, state.unreachable};
    if (state.present)
        return {own, own, own};
    if (canWrite(programFolder))
        return {delivered, delivered, delivered};
    return {delivered, own, delivered};
}

StoreLocation storeLocation(const FigureStore& store)
{
    return locateStore(store, programFolder(), userDataFolder(), writableOverride() ? writableOverride() : WritableCheck(folderWritable));
}

void setWritableCheck(WritableCheck check)
{
    writableOverride() = std::move(check);
}

namespace {

// The limit past which a disk is taken not to answer (tests set a shorter one).
int& answerLimitOverride()
{
    static int ms = 0;
    return ms;
}

int answerLimitMs()
{
    return answerLimitOverride() > 0 ? answerLimitOverride() : kDiskAnswerLimitMs;
}

// Where a Save or a Restore begins: the user's own store, or the delivered one without a data
// folder (the file a disk may hold up before the work has told which it is at).
QString firstFile(const FigureStore& store)
{
    const QString userFolder = userDataFolder();
    return userFolder.isEmpty() ? storePath(store) : joinPath(userFolder, store.fileName);
}

const Failure* failureIn(const std::optional<Failure>& result)
{
    return result ? &*result : nullptr;
}

const Failure* failureIn(const std::variant<QStringList, Failure>& result)
{
    return std::get_if<Failure>(&result);
}

// Whether another program's replace in two steps is seen under way where `file` is: in the folder
// of the file its links lead to, which is where a Save replaces it.
bool replaceSeenAt(const QString& file)
{
    const QString real = files::followLinks(file);
    if (real.isEmpty())
        return false;
    const QFileInfo info(real);
    return files::replaceSeenUnderWay(info.absolutePath(), info.fileName());
}

// Whether a replace in two steps may be under way where `file` is (see replaceSeenAt).
bool replaceMayBeAt(const QString& file)
{
    const QString real = files::followLinks(file);
    if (real.isEmpty())
        return false;
    const QFileInfo info(real);
    return files::replaceMayBeUnderWay(info.absolutePath(), info.fileName());
}

// Whether a failure is one of the store's name: missing, or gone under the call (a name that
// was there when looked at and not when opened, a rename whose name went or was busy). Between
// the two steps of a replace the name is missing; a file under the name is whole, the old one or
// the new one, so a store there that does not read is no replace's doing.
bool failureOfTheName(Failure::Kind kind, int systemError)
{
    switch (kind) {
    case Failure::Kind::FileMissing:
    case Failure::Kind::CannotOpen:
        return true;
    case Failure::Kind::ReadOnly:
    case Failure::Kind::WriteFailed:
        return systemError == ENOENT || systemError == ESTALE || systemError == EBUSY;
    default:
        return false;
    }
}

// Looks, one after another, at whether another program's replace is seen under way: lately
// when seen at this look or at the one before. A replace seen before and gone now has just ended:
// the name is back, and one more try is due.
class ReplaceLooks {
public:
    bool seenLately(bool seenNow)
    {
        const bool lately = seenNow || seenBefore_;
        seenBefore_ = seenNow;
        return lately;
    }

private:
    bool seenBefore_ = false;
};

// Makes tries of a Save or a Restore (`attempt` sets the system's error under its failure)
// until one succeeds, fails in a way no moment of another program's replace explains, or has
// failed so for kReplaceMomentMs from the end of the first failed try: the last try's result is
// then the answer. A try that by itself lasted as long as that (a reader stopped at its limit
// on a stalled store), unless it failed on the name, is the answer at once: no replace's moment lasts so long, and trying it
// again would only tell it twice as late. The second tries come quickly first and then further
// apart (5, 10, 20, ... ms, and a last one at the end), so that a store that stays damaged is
// read a handful of times, not a hundred. Past that half second, a failure met while a replace
// is seen under way in the store's folder is that replace's, not the store's, when it is a
// failure of the name: the tries go on, kSeenPauseMs apart, for as long as it is seen (and once
// more after it has gone), up to kReplaceSeenLimitMs from the first failure. Where none is seen,
// or the store is there and does not read, the half second stands: whatever stands beside the
// store, a damaged one is read a handful of times.
template <class Attempt>
auto withTriesPastAReplace(Attempt attempt)
{
    QElapsedTimer failing;
    int pauseMs = kFirstPauseMs;
    ReplaceLooks looks;
    for (;;) {
        QElapsedTimer trying;
        trying.start();
        int systemError = 0;
        auto result = attempt(systemError);
        const Failure* f = failureIn(result);
        // A failure of the name is no stalled read, however long its try took on a busy machine.
        if (!f || !mayBeReplaceMoment(f->kind, systemError) || (trying.elapsed() >= kReplaceMomentMs && !failureOfTheName(f->kind, systemError)))
            return result;
        if (!failing.isValid())
            failing.start();
        // Looked for after each failed try. A name that could not be opened though the file is
        // there, on a disk that replaces in two steps, is such a replace seen too: another
        // computer's, whose ".fuse_hidden..." file this computer's view of the folder may not
        // show yet.
        const bool nameWavers = f->kind == Failure::Kind::CannotOpen && replaceMayBeAt(f->file);
        const bool seenLately = looks.seenLately(nameWavers || replaceSeenAt(f->file));
        const qint64 left = kReplaceMomentMs - failing.elapsed();
        if (left > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(pauseMs, left)));
            pauseMs *= 2;
            continue;
        }
        const qint64 seenLeft = kReplaceSeenLimitMs - failing.elapsed();
        if (seenLeft <= 0 || !seenLately || !failureOfTheName(f->kind, systemError))
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(kSeenPauseMs, seenLeft)));
    }
}

std::optional<Failure> saveOnce(const FigureStore& store, const QStringList& texts, int& systemError)
{
    const StoreLocation where = storeLocation(store);
    const auto failed = [&where](Failure f) {
        // A link is followed: a link to no file holds no figures either.
        f.savedBefore = QFileInfo(where.restoreFrom).isFile();
        return std::optional<Failure>(std::move(f));
    };
    const QString& path = where.saveTo;
    std::vector<Value> row;
    for (std::size_t c = 0; c < store.columns.size(); ++c) {
        const int column = static_cast<int>(c);
        const std::optional<QString> formed = column < texts.size() ? inForm(texts[column], store.columns[c].form) : std::nullopt;
        if (!formed)
            return failure(Failure::Kind::NotANumber, path, column);
        row.push_back(Value::text(storedText(*formed, store.columns[c].form)));
    }
    if (where.unreachable)
        return failed(unreachableStore(where));
    storewait::workingOn(where.checkFirst);
    // The file must be a store already (a first Save into the user's folder: the delivered
    // one): never replace a file that isn't one, and never make a store from nothing. A missing
    // file and a circle of links are told by the reading, a circle on the way to the file
    // written by the writing.
    try {
        readTable(store, where.checkFirst);
    } catch (const DbError& e) {
        systemError = e.systemError();
        return failed(failureOf(e, where.checkFirst));
    }
    storewait::workingOn(path);
    if (!ensureFolder(QFileInfo(path).absolutePath()))
        return failed(failure(Failure::Kind::ReadOnly, path));
    try {
        db::TableData table;
        table.name = store.table;
        for (const Column& column : store.columns)
            table.columns.push_back({column.name, db::ColumnType::Text});
        table.rows.push_back(std::move(row));
        db::writeDatabase(path, {table});
    } catch (const DbError& e) {
        systemError = e.systemError();
        return failed(failureOf(e, path));
    }
    return std::nullopt;
}

std::variant<QStringList, Failure> restoreOnce(const FigureStore& store, int& systemError)
{
    StoreLocation where = storeLocation(store);
    // The user's own store missing while the folder the first Save made for it is there: on a
    // disk that replaces in two steps, or with such a replace seen in the folder, another copy
    // may be replacing it at this moment. It is then waited for, for such a moment (and past
    // it for as long as a replace is seen under way there, up to kReplaceSeenLimitMs), before
    // the delivered figures are read in its place. Elsewhere a missing store is missing: the
    // delivered figures are read at once (once more looked for, in case a replace seen gone
    // has just put it there).
    const QString ownFolder = QFileInfo(where.saveTo).absolutePath();
    if (where.restoreFrom != where.saveTo && QFileInfo(ownFolder).isDir()) {
        if (files::replaceMayBeUnderWay(ownFolder, store.fileName)) {
            QElapsedTimer waiting;
            waiting.start();
            ReplaceLooks looks;
            const auto mayComeYet = [&] {
                const qint64 waited = waiting.elapsed();
                if (waited < kReplaceMomentMs)
                    return true;
                // Once more after a replace seen has ended: the store may have just come.
                return waited < kReplaceSeenLimitMs && looks.seenLately(files::replaceSeenUnderWay(ownFolder, store.fileName));
            };
            while (where.restoreFrom != where.saveTo && !where.unreachable && mayComeYet()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                where = storeLocation(store);
            }
        } else {
            where = storeLocation(store);
        }
    }
    if (where.unreachable)
        return unreachableStore(where);
    const QString path = where.restoreFrom;
    storewait::workingOn(path);
    std::shared_ptr<db::Snapshot> table;
    try {
        table = readTable(store, path);
    } catch (const DbError& e) {
        systemError = e.systemError();
        return failureOf(e, path);
    }
    for (std::size_t c = 0; c < store.columns.size(); ++c)
        if (!table->hasColumn(store.columns[c].name))
            return failure(Failure::Kind::NoColumn, path, static_cast<int>(c));
    if (table->rowCount() == 0)
        return failure(Failure::Kind::Empty, path);
    QStringList texts;
    for (std::size_t c = 0; c < store.columns.size(); ++c) {
        const int column = static_cast<int>(c);
        const Value value = table->value(0, table->columnIndex(store.columns[c].name));
        if (value.isNull())
            return failure(Failure::Kind::NullValue, path, column);
        const std::optional<QString> formed = inForm(value.toText(), store.columns[c].form);
        if (!formed)
            return failure(Failure::Kind::BadValue, path, column);
        texts << *formed;
    }
    return texts;
}

// The work's answer, once the work has ended. A Save's answer of no failure is its success: an
// answer that is not there yet is never read as one. The waits return before the end only past
// the limit, and a quit of the application during a wait ends the program there; were the
// answer missing all the same, the program ends as that quit would have it.
template <class Answer>
Answer answerOf(std::optional<Answer>& answer)
{
    if (!answer)
        End();
    return std::move(*answer);
}

} // namespace

std::optional<Failure> save(const FigureStore& store, const QStringList& texts, const SaveWaiting& waiting)
{
    using Result = std::optional<Failure>;
    const auto work = [store, texts] { return withTriesPastAReplace([&](int& systemError) { return saveOnce(store, texts, systemError); }); };
    if (!storewait::onTheWindowsThread())
        return work();
    auto result = std::make_shared<std::optional<Result>>();
    storewait::Errand errand(storewait::Kind::Save, firstFile(store), [result, work] { *result = work(); });
    if (errand.endsInAMoment())
        return answerOf(*result);
    // The user can leave while the Save is waited for: the question of Exit says what becomes of
    // the figures then (saved if the disk answers).
    const storewait::SaveWaits waits(errand);
    if (errand.endsWithinTheLimit(answerLimitMs()))
        return answerOf(*result);
    // Past the limit a Save that has begun can't be taken back: the user is told that it waits
    // for the disk, the window says so for as long as it does, and its own outcome is waited
    // for, however long.
    if (waiting)
        waiting(errand.file());
    errand.waitForTheEnd();
    return answerOf(*result);
}

std::variant<QStringList, Failure> restore(const FigureStore& store)
{
    using Result = std::variant<QStringList, Failure>;
    const auto work = [store] { return withTriesPastAReplace([&](int& systemError) { return restoreOnce(store, systemError); }); };
    if (!storewait::onTheWindowsThread())
        return work();
    auto result = std::make_shared<std::optional<Result>>();
    storewait::Errand errand(storewait::Kind::Restore, firstFile(store), [result, work] { *result = work(); });
    if (errand.endsInAMoment() || errand.endsWithinTheLimit(answerLimitMs()))
        return answerOf(*result);
    // Past the limit a Restore is told as a disk that does not answer: no box changes, and
    // whatever the disk answers later is dropped with the errand.
    return failure(Failure::Kind::NoAnswer, errand.file());
}

void setDiskAnswerLimit(int milliseconds)
{
    answerLimitOverride() = milliseconds;
}

int operationsUnderWay()
{
    return storewait::underWay();
}

QString waitingMessage(const QString& file, int language)
{
    return inLanguage(language, QStringLiteral("The disk that holds '") + file
                                    + QStringLiteral("' does not answer. The figures are not saved yet: Save waits for the disk, and you "
                                                     "will be told when they are saved, or why they could not be."),
                                QStringLiteral("Le disque qui contient '") + file
                                    + QStringLiteral("' ne répond pas. Les données ne sont pas encore sauvegardées : Sauvegarder attend le "
                                                     "disque, et vous serez averti quand elles le seront, ou de la raison pour laquelle "
                                                     "elles n'ont pas pu l'être."));
}

QString savedAtLastMessage(int language)
{
    return inLanguage(language, QStringLiteral("The disk has answered: the figures are now saved."),
                                QStringLiteral("Le disque a répondu : les données sont maintenant sauvegardées."));
}

QString failureMessage(const Failure& f, bool saving, int language, const QStringList& itemNames)
{
    const QString column = f.column >= 0 && f.column < itemNames.size() ? itemNames[f.column] : QString();
    if (f.kind == Failure::Kind::NotANumber)
        return inLanguage(language, QStringLiteral("The figures were not saved: the amount of ") + column
                                        + QStringLiteral(" is not a number. Please correct it and save again."),
                                    QStringLiteral("Les données n'ont pas été sauvegardées : le montant de ") + column
                                        + QStringLiteral(" n'est pas un nombre. Veuillez le corriger et sauvegarder de nouveau."));

    QString reason;
    switch (f.kind) {
    case Failure::Kind::NotANumber:
        break;
    case Failure::Kind::FileMissing:
        reason = inLanguage(language, QStringLiteral("the file does not exist"), QStringLiteral("le fichier n'existe pas"));
        break;
    case Failure::Kind::CannotOpen:
        reason = inLanguage(language, QStringLiteral("the file cannot be opened (no permission, or it is locked)"),
                                      QStringLiteral("le fichier ne peut pas être ouvert (accès refusé ou fichier verrouillé)"));
        break;
    case Failure::Kind::NoPermission:
        reason = inLanguage(language, QStringLiteral("the file cannot be read (no permission)"),
                                      QStringLiteral("le fichier ne peut pas être lu (accès refusé)"));
        break;
    case Failure::Kind::NotADatabase:
    case Failure::Kind::NoTable:
        reason = inLanguage(language, QStringLiteral("the file cannot be read (it is not a file of saved figures, or it is damaged)"),
                                      QStringLiteral("le fichier ne peut pas être lu (ce n'est pas un fichier de données sauvegardées, ou "
                                                     "il est endommagé)"));
        break;
    case Failure::Kind::IsFolder:
        reason = inLanguage(language, QStringLiteral("this is a folder, not a file of saved figures"),
                                      QStringLiteral("c'est un dossier, pas un fichier de données sauvegardées"));
        break;
    case Failure::Kind::NoColumn:
        reason = inLanguage(language, QStringLiteral("the saved figures have no value for ") + column,
                                      QStringLiteral("les données sauvegardées n'ont pas de valeur pour ") + column);
        break;
    case Failure::Kind::Empty:
        reason = inLanguage(language, QStringLiteral("the file holds no saved figures"),
                                      QStringLiteral("le fichier ne contient aucune donnée sauvegardée"));
        break;
    case Failure::Kind::NullValue:
        reason = inLanguage(language, QStringLiteral("the saved figures have no value for ") + column,
                                      QStringLiteral("les données sauvegardées n'ont pas de valeur pour ") + column);
        break;
    case Failure::Kind::BadValue:
        reason = inLanguage(language, QStringLiteral("the saved value of ") + column + QStringLiteral(" is not an amount"),
                                      QStringLiteral("la valeur sauvegardée de ") + column + QStringLiteral(" n'est pas un montant"));
        break;
    case Failure::Kind::ReadOnly:
        reason = inLanguage(language, QStringLiteral("the file or its folder cannot be written to (read-only or locked)"),
                                      QStringLiteral("le fichier ou son dossier ne peut pas être modifié (lecture seule ou verrouillé)"));
        break;
    case Failure::Kind::WriteFailed:
        // A full disk is one reason, told in the words every writer of the program uses.
        if (f.systemError == ENOSPC)
            reason = inLanguage(language, QStringLiteral("there is no space left on the disk"),
                                          QStringLiteral("il n'y a plus de place sur le disque"));
        // Restore only reads: what failed there (a lock held by another program, ...) is a read.
        else if (saving)
            reason = inLanguage(language, QStringLiteral("the file could not be written (") + f.detail + QLatin1Char(')'),
                                          QStringLiteral("le fichier n'a pas pu être écrit (") + f.detail + QLatin1Char(')'));
        else
            reason = inLanguage(language, QStringLiteral("the file could not be read (") + f.detail + QLatin1Char(')'),
                                          QStringLiteral("le fichier n'a pas pu être lu (") + f.detail + QLatin1Char(')'));
        break;
    case Failure::Kind::LinkLoop:
        reason = inLanguage(language, QStringLiteral("the file's links lead round in a circle"),
                                      QStringLiteral("les liens du fichier forment une boucle"));
        break;
    case Failure::Kind::NoAnswer:
        reason = inLanguage(language, QStringLiteral("the disk that holds the file does not answer"),
                                      QStringLiteral("le disque qui contient le fichier ne répond pas"));
        break;
    case Failure::Kind::Unreachable: {
        const QString folder = f.file.left(std::max<qsizetype>(f.file.lastIndexOf(u'/'), 1));
        const QString why = !f.detail.isEmpty() ? f.detail : inLanguage(language, QStringLiteral("no permission"), QStringLiteral("accès refusé"));
        reason = inLanguage(language, QStringLiteral("your own saved figures in the folder '") + folder
                                          + QStringLiteral("' cannot be read (") + why + QLatin1Char(')'),
                                      QStringLiteral("vos propres données sauvegardées dans le dossier '") + folder
                                          + QStringLiteral("' ne peuvent pas être lues (") + why + QLatin1Char(')'));
        break;
    }
    }
    // A file that is no store holds no figures to keep, and stays until the user removes it.
    const bool noStore = f.kind == Failure::Kind::NotADatabase || f.kind == Failure::Kind::NoTable || f.kind == Failure::Kind::IsFolder;
    const bool folder = f.kind == Failure::Kind::IsFolder;
    const QString stays = !noStore ? QString()
                          : folder ? inLanguage(language, u" Save will not replace the folder until it is moved away or deleted.",
                                                u" Sauvegarder ne remplacera pas ce dossier tant qu'il n'aura pas été déplacé ou supprimé.")
                                   : inLanguage(language, u" Save will not replace the file until it is moved away or deleted.",
                                                u" Sauvegarder ne remplacera pas ce fichier tant qu'il n'aura pas été déplacé ou supprimé.");
    if (saving) {
        // Behind a circle of links there is no store to keep.
        const QString kept = noStore || f.kind == Failure::Kind::LinkLoop || !f.savedBefore
                                 ? QString()
                                 : inLanguage(language, u" The figures saved before are kept.",
                                                        u" Les données sauvegardées auparavant sont conservées.");
        return inLanguage(language, QStringLiteral("The figures could not be saved in '") + f.file + QStringLiteral("': ") + reason + u'.'
                                        + kept + stays,
                                    QStringLiteral("Les données n'ont pas pu être sauvegardées dans '") + f.file + QStringLiteral("' : ")
                                        + reason + u'.' + kept + stays);
    }
    return inLanguage(language, QStringLiteral("The saved figures could not be restored from '") + f.file + QStringLiteral("': ") + reason
                                    + QStringLiteral(". No figure was changed.") + stays,
                                QStringLiteral("Les données sauvegardées n'ont pas pu être rétablies de '") + f.file
                                    + QStringLiteral("' : ") + reason + QStringLiteral(". Aucune donnée n'a été modifiée.") + stays);
}

} // namespace kiv::store
