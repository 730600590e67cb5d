#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Text handling of the device shell: building command lines from remote paths and reading their output. Pure
// functions, so the parsers can be fuzzed without a session.
namespace qssh {

// A remote path is usable when it holds no NUL, CR or LF (a line break would end the command line early).
bool isUsableRemotePath(const QString& path);
// The path as one POSIX shell word ('...' with every ' written as '\''); nothing for an unusable path.
std::optional<QByteArray> quoteShellWord(const QString& path);

// Names from the output of "ls -a <dir>" run as a command: split at line ends, tabs and double blanks, without the
// empty parts, "." and "..". Empty when the output says "No such file".
QStringList namesFromLsOutput(const QByteArray& output);

// Names from the interactive shell's answer to "ls -t <dir>": the echoed command line (commandLength + 1 bytes) and
// the prompt after the last line end are dropped, the rest is split at line ends, tabs and blanks.
QStringList namesFromShellLsOutput(const QByteArray& output, int commandLength);

// The content of a one-line file from the shell's answer to "cat <file>": the text between the echoed command line
// and the prompt ("[...]#"). False when the answer has no such form or says "No such file".
bool contentFromCatOutput(const QByteArray& output, QString* contents);

// True when the last, unfinished line of a shell's output (the prompt) contains `word`.
bool lastLineContains(const QByteArray& output, const QByteArray& word);

} // namespace qssh
