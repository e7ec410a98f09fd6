#pragma once
// What the Access reader (the program kiv_access_reader, beside Kiv_2000 in the program folder)
// and the program that starts it agree on. No Qt here: the reader is a small program of its own.
//
// Started as
//   kiv_access_reader <parent pid> tables <file>            the file's user tables
//   kiv_access_reader <parent pid> table <file> <table>     one table, its name as stored
// followed by any number of "--step <stage>,<first>,<last>,<action>,<number>,<file>" (tests
// only, see ReaderStep in engines.h). It writes on its standard output, which the program
// makes a pipe: a progress byte at its start and each time it has moved on, a disk byte each
// time it asks the disk for the file (followed by a progress byte when the disk has answered),
// then the reply byte, after which the reply runs to the end of the pipe. The reply is written
// as Qt's QDataStream writes (big-endian): a qint8 kind, then
//   Error   qint32 code (DbError::Code), text detail
//   Tables  quint32 count, that many texts
//   Rows    text table, quint32 column count, that many texts, qint32 row count, then each
//           row's cells, each a quint8 tag followed by a double (Number, Single) or a text
// where a text is a QByteArray of UTF-8 (quint32 length, the bytes).
#include <cstdint>

namespace kiv::db::reader {

constexpr char kProgressByte = 'p';
constexpr char kDiskByte = 'd';
constexpr char kReplyByte = 'r';
// The reader tells its progress at most this often.
constexpr int kProgressEveryMs = 100;

enum class Reply : std::int8_t { Error = 1, Tables = 2, Rows = 3 };
enum class Tag : std::uint8_t { Null = 0, Number = 1, Single = 2, Text = 3 };

// The error codes the reader sends, as DbError::Code numbers them.
enum class ErrorCode : std::int32_t { CannotOpen = 0, NotADatabase = 1, NoSuchTable = 2, Other = 9 };

// Stages and actions of a test step, as they are written on the reader's command line.
constexpr const char* kStageNames[] = {"start", "list", "row"};
constexpr const char* kActionNames[] = {"sleep", "stop", "exit", "mark", "wait-for"};

} // namespace kiv::db::reader
