#include "Reader.h"

#include "AppError.h"
#include "Bytes.h"
#include "ColumnTypes.h"
#include "Frames.h"
#include "Messages.h"
#include "ReaderChild.h"
#include "Source.h"
#include "TableReader.h"
#include "Values.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Jet::detail::Reader;
using Jet::detail::SourceColumn;
using Jet::detail::SourceTable;

struct Reader::Cursor {
    const unsigned char* p;
    int size;
    int pos;
    const unsigned char* take(int n, Reader* r)
    {
        if (n < 0 || pos + n > size)
            r->fail(QStringLiteral("its reader sent a broken message"));
        const unsigned char* at = p + pos;
        pos += n;
        return at;
    }
    unsigned u8(Reader* r) { return *take(1, r); }
    unsigned u16(Reader* r) { return le16(take(2, r)); }
    quint32 u32(Reader* r) { return le32(take(4, r)); }
};

Reader::Reader(const Source& source, const QStringList& tables, std::function<void()> idle)
    : m_source(source), m_idle(std::move(idle))
{
    std::vector<std::string> names;
    for (const QString& t : tables)
        names.push_back(t.toStdString());
    int data[2];
    int messages[2];
    if (pipe2(data, O_CLOEXEC) != 0)
        throw AppError(QStringLiteral("The Jet file cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    if (pipe2(messages, O_CLOEXEC) != 0) {
        ::close(data[0]);
        ::close(data[1]);
        throw AppError(QStringLiteral("The Jet file cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    }
    fflush(stdout);
    fflush(stderr);
    m_pid = fork();
    if (m_pid == 0) {
        ::close(data[0]);
        ::close(messages[0]);
        // What libmdb prints goes to the importer, which quotes it when the reader fails.
        dup2(messages[1], STDOUT_FILENO);
        dup2(messages[1], STDERR_FILENO);
        limitChild();
        try {
            source.file().runReader(source.header().pageCount, data[1], names);
        } catch (...) {
        }
        _exit(2);
    }
    ::close(data[1]);
    ::close(messages[1]);
    m_data = data[0];
    m_messages = messages[0];
    m_quiet.start();
    if (m_pid < 0) {
        closeFds();
        throw AppError(QStringLiteral("The Jet file cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    }
}

void Reader::limitChild()
{
    const rlimit cpu = {300, 300};
    setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
    // The address space it has from its parent, and room for its own.
    unsigned long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    if (pages > 0) {
        const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
        const rlimit memory = {bytes, bytes};
        setrlimit(RLIMIT_AS, &memory);
    }
#endif
}

Reader::~Reader()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    closeFds();
}

SourceTable Reader::nextTable(const QString& name)
{
    const QByteArray payload = frame(TableFrame);
    Cursor c{reinterpret_cast<const unsigned char*>(payload.constData()), int(payload.size()), 0};
    SourceTable t;
    t.name = name;
    t.found = c.u8(this) != 0;
    if (!t.found)
        return t;
    t.rowCount = c.u32(this);
    const int columns = c.u16(this);
    for (int i = 0; i < columns; ++i) {
        SourceColumn col;
        const int length = int(c.u32(this));
        col.name = QString::fromUtf8(reinterpret_cast<const char*>(c.take(length, this)), length);
        col.jetType = c.u8(this);
        col.size = c.u16(this);
        col.autoNumber = c.u8(this) != 0;
        col.scale = c.u8(this);
        col.type = fieldTypeOf(col.jetType, col.autoNumber);
        if (col.jetType == JetType::Text && m_source.header().jet4)
            col.size /= 2;   // Jet 4 counts text sizes in bytes of UTF-16
        t.columns.append(col);
    }
    return t;
}

bool Reader::nextRow(const SourceTable& table, QVector<QVariant>* values)
{
    char kind = 0;
    const QByteArray payload = frame(0, &kind);
    Cursor c{reinterpret_cast<const unsigned char*>(payload.constData()), int(payload.size()), 0};
    if (kind == EndFrame) {
        const qint64 sent = c.u32(this);
        if (sent != table.rowCount)
            fail(QStringLiteral("table '%1' claims %2 rows, %3 can be read").arg(table.name).arg(table.rowCount).arg(sent));
        return false;
    }
    if (kind != RowFrame)
        fail(QStringLiteral("the reader sent no rows"));
    values->resize(table.columns.size());
    for (int i = 0; i < table.columns.size(); ++i) {
        if (c.u8(this) == 0) {
            (*values)[i] = QVariant();
            continue;
        }
        const int length = int(c.u32(this));
        const unsigned char* bytes = c.take(length, this);
        if (!decodeValue(table.columns[i], bytes, length, m_source.codec(), &(*values)[i]))
            fail(QStringLiteral("a value of column '%1' in table '%2' is cut short").arg(table.columns[i].name, table.name));
    }
    return true;
}

void Reader::finish()
{
    frame(DoneFrame);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("its reader ended badly"));
}

void Reader::fail(const QString& why) const
{
    throw AppError::engine(damaged(m_source.path(), why));
}

QByteArray Reader::frame(char expected, char* kind)
{
    fill(5);
    const auto* head = reinterpret_cast<const unsigned char*>(m_buffer.constData() + m_pos);
    const char got = char(head[0]);
    const int length = int(le32(head + 1));
    if (got == ErrorFrame) {
        fill(5 + length);
        fail(QString::fromUtf8(m_buffer.constData() + m_pos + 5, length));
    }
    if ((expected && got != expected) || length < 0)
        fail(QStringLiteral("its reader sent a broken message"));
    fill(5 + length);
    QByteArray payload = m_buffer.mid(m_pos + 5, length);
    m_pos += 5 + length;
    if (kind)
        *kind = got;
    return payload;
}

void Reader::fill(int bytes)
{
    while (m_buffer.size() - m_pos < bytes) {
        if (m_pos > (1 << 20)) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        pollfd fds[2] = {{m_data, POLLIN, 0}, {m_messages, POLLIN, 0}};
        const int ready = poll(fds, m_messages >= 0 ? 2 : 1, 250);
        if (ready < 0 && errno != EINTR)
            fail(QString::fromLocal8Bit(strerror(errno)));
        if (ready <= 0) {
            if (m_idle)
                m_idle();
            if (m_quiet.elapsed() > stallMs) {
                kill(m_pid, SIGKILL);
                failEnded(QStringLiteral("its reader stopped answering"));
            }
            continue;
        }
        if (m_messages >= 0 && (fds[1].revents & (POLLIN | POLLHUP)))
            readMessages();
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char chunk[1 << 16];
            const ssize_t n = ::read(m_data, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failEnded();
            m_buffer.append(chunk, int(n));
            m_quiet.start();
        }
    }
}

void Reader::readMessages()
{
    char chunk[4096];
    const ssize_t n = ::read(m_messages, chunk, sizeof chunk);
    if (n <= 0) {
        ::close(m_messages);
        m_messages = -1;
        return;
    }
    m_stderr.append(chunk, int(n));
    if (m_stderr.size() > 8192)
        m_stderr = m_stderr.right(4096);
}

void Reader::failEnded(QString why)
{
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    while (m_messages >= 0)
        readMessages();
    if (why.isEmpty())
        why = WIFSIGNALED(status)
                  ? QStringLiteral("its reader stopped (%1)").arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))))
                  : QStringLiteral("its reader stopped");
    const QStringList said = QString::fromLocal8Bit(m_stderr).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!said.isEmpty())
        why += QStringLiteral("; libmdb said: ") + said.last().trimmed();
    fail(why);
}

void Reader::closeFds()
{
    if (m_data >= 0)
        ::close(m_data);
    if (m_messages >= 0)
        ::close(m_messages);
    m_data = m_messages = -1;
}
