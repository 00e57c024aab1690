#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace Jet::detail {

// libmdb's handle on a Jet file, and the reader process's work over it: libmdb over the open
// handle, nothing of Qt. Opened by the importer before the reader process is forked, so that
// libmdb missing or refusing the file is said there; the reader process inherits the handle.
class MdbFile {
public:
    // `iconvName` names the file's text for libmdb's conversion of names to UTF-8. Throws AppError.
    MdbFile(const QString& path, const QByteArray& iconvName);
    ~MdbFile();
    MdbFile(const MdbFile&) = delete;
    MdbFile& operator=(const MdbFile&) = delete;

    // In the reader process: the columns of each table in `names`, then each found table's rows,
    // written as frames to `fd`; ends the process with _exit. A crash of libmdb ends only that process.
    [[noreturn]] void runReader(qint64 pageCount, int fd, const std::vector<std::string>& names) const;

private:
    void* m_mdb = nullptr;   // libmdb's MdbHandle, whose type only ReaderChild.cpp sees
};

}   // namespace Jet::detail
