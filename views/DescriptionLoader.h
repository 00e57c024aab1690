#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QTextDocument;

// Reads descriptions (RTF, or plain text for anything else) into documents of their own on a
// worker thread, so a long one costs the window no time. One read runs at a time; the newest
// request is the only one that counts: a request made while a read runs waits for it and
// replaces any request still waiting, and the result of a superseded read is dropped.
// A document is used only by the thread reading it until it is handed over, moved to this
// object's thread. The destructor waits for a read in flight.
class DescriptionLoader : public QObject {
    Q_OBJECT
public:
    explicit DescriptionLoader(QObject* parent = nullptr);
    ~DescriptionLoader() override;

    // The document a description makes, read on the calling thread.
    static std::unique_ptr<QTextDocument> read(const QString& text, const QFont& font);

    void start(const QString& text, const QFont& font);
    void cancel();   // the newest request no longer counts
    bool isBusy() const { return m_wanted.has_value(); }
    // A worker is still at work, maybe on a superseded request whose result is yet to be dropped.
    bool isReading() const { return m_worker.joinable(); }
    // Blocks until the newest request is read and hands its document over (null when idle).
    std::unique_ptr<QTextDocument> wait();
    // The document announced by ready(); a document nobody takes goes with the next one.
    std::unique_ptr<QTextDocument> take();

signals:
    void ready();   // the newest request's document is read

private:
    struct Request {
        QString text;
        QFont font;
        quint64 id = 0;
    };

    void run(Request request);   // on a worker thread
    void launch(Request request);
    void delivered(quint64 id);   // queued from the worker when its read ends
    void join();
    std::unique_ptr<QTextDocument> takeResult(quint64* id);

    std::optional<quint64> m_wanted;   // the newest request not yet handed over
    quint64 m_lastId = 0;
    std::optional<Request> m_waiting;   // made while a read was running
    std::thread m_worker;
    quint64 m_runningId = 0;   // the worker's request, until it is joined
    std::unique_ptr<QTextDocument> m_ready;

    std::mutex m_mutex;   // guards the two below, shared with the worker
    std::unique_ptr<QTextDocument> m_result;
    quint64 m_resultId = 0;
};
