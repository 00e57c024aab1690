#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

#include <sys/types.h>

namespace Jet::detail {

class Source;
struct SourceTable;

// Runs the reader in a child process and hands its tables and rows over as they come.
// While waiting it calls `idle`, which may throw to stop; the child is then ended.
class Reader {
public:
    Reader(const Source& source, const QStringList& tables, std::function<void()> idle = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    SourceTable nextTable(const QString& name);
    // The next row of `table` into `values`; false after its last row, when the count sent
    // is checked against the count the table claims.
    bool nextRow(const SourceTable& table, QVector<QVariant>* values);
    // The reader's last word: it must have finished and ended well.
    void finish();

private:
    struct Cursor;

    // A damaged file that sends libmdb round in circles, or growing without end, ends the
    // reader, not the program: a limit on its processor time and on its memory.
    static void limitChild();

    [[noreturn]] void fail(const QString& why) const;
    // The next frame's payload; `expected` 0 takes any kind and reports it in `kind`.
    QByteArray frame(char expected, char* kind = nullptr);
    // Reads until `bytes` are buffered past the current position.
    void fill(int bytes);
    void readMessages();
    // The reader stopped before it finished: why, in libmdb's words when it left any.
    [[noreturn]] void failEnded(QString why = QString());
    void closeFds();

    const Source& m_source;
    std::function<void()> m_idle;
    pid_t m_pid = -1;
    int m_data = -1;
    int m_messages = -1;
    QByteArray m_buffer;
    int m_pos = 0;
    QByteArray m_stderr;
    QElapsedTimer m_quiet;   // since the reader last sent something
    static constexpr qint64 stallMs = 20000;
};

}   // namespace Jet::detail
