#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class Connection;
class QTimer;

// Notices rows that other programs change in the connection's database and says so through
// changed(). One watcher serves one connection.
//
// On an SQLite file the watcher looks at the file's change counter (PRAGMA data_version on
// the connection itself, so the program's own posts do not count) about once a second; it
// cannot tell which table changed, so it reports an empty table name: anything anywhere may
// have changed. Engines that name what changed feed it in through notify() or
// notifyPayload().
class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ChangeWatcher(Connection* connection, QObject* parent = nullptr);
    ~ChangeWatcher() override;

    static constexpr int checkIntervalMs = 1000;

    // Starts looking at the open connection (an SQLite file: its change counter on the timer;
    // other engines: nothing to poll, changes arrive through notify()). stop() ends it and
    // lets the connection close.
    void start();
    void stop();
    bool isPolling() const;

public slots:
    // A change made elsewhere to `table`; `key` is the changed row's identity as the record
    // sets hold it (see RecordSet::rowKey), invalid when any row of the table may have changed.
    // An empty `table` means any table.
    void notify(const QString& table, const QVariant& key = QVariant());
    // The same from a text "TABLE:KEY" or "TABLE" (a notification's payload).
    void notifyPayload(const QString& payload);
    // Looks at the database now, as the timer does. True when another program committed a
    // change since the last look (changed() has been emitted then).
    bool check();

signals:
    void changed(const QString& table, const QVariant& key);

private:
    class SqliteCounter;

    Connection* m_connection;
    QTimer* m_timer;
    std::unique_ptr<SqliteCounter> m_counter;
};
