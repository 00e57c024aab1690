#pragma once

#include "RecordSet.h"
#include "SqliteEngine.h"

#include <QByteArray>
#include <QString>

#include <future>
#include <memory>

// What the start-up reads of a data file on worker threads while the window is being built,
// so that the data module's open finds it done (a server has nothing read ahead):
// - the password check: the key that the password setting derives with the salt and count
//   the file keeps. The open's check of the password takes it when it was derived from the
//   same inputs, and otherwise derives its own, so what is accepted never depends on what was
//   read ahead.
// - the provinces, Q_il's rows. The open keeps them once its password check has passed, and
//   Q_il takes them when the file has not been replaced or changed since they were read
//   (SqliteEngine::takeRowsAhead); otherwise it reads as always.
// The start-up makes one and hands it to the data module's open (DataModule::open). Each part
// is taken once, by the first open handed it; what no open took is thrown away with this
// object, which first waits for its workers. Nothing is reported from the workers: a read
// that fails leaves nothing, and the open reads as always. One at a time: each worker's
// connection has one name.
class StartupReadAhead {
public:
    // `database` is the database setting: a data file's path (resolved now against the working
    // directory) or a server's address.
    explicit StartupReadAhead(const QString& database);
    ~StartupReadAhead();
    StartupReadAhead(const StartupReadAhead&) = delete;
    StartupReadAhead& operator=(const StartupReadAhead&) = delete;

    // Starts what the start-up reads ahead: the password check and the provinces.
    void start();
    // Starts deriving the file's password check with the password setting, through a
    // read-only connection of its own that waits for no lock.
    void checkPassword();
    // Starts reading, on a worker of its own beside the password check's, the rows that a
    // record set of `query` (one without a parameter) reads when it opens, through a read-only
    // connection of its own that waits for no lock.
    void readRows(const RecordSet::Query& query);
    // Waits until what is being read ahead is done; it stays to be taken (tests and benchmarks
    // change the file after it).
    void wait();

    // The key derived ahead, when it was derived from exactly these inputs; empty otherwise.
    // Waits for it; asked once.
    QByteArray takeKey(const QString& password, const QByteArray& salt, int iterations, qsizetype keyLength);
    // The rows read ahead and what they were read from; null when none were read. Waits for
    // them; asked once.
    std::shared_ptr<SqliteEngine::ReadAhead> takeRows();

private:
    // The key derived ahead, with what it was derived from.
    struct DerivedKey {
        QString password;
        QByteArray salt;
        int iterations = 0;
        QByteArray key;
    };

    QString m_path;   // the data file's absolute path; empty for a server
    std::future<DerivedKey> m_key;
    std::future<std::shared_ptr<SqliteEngine::ReadAhead>> m_rows;
};
