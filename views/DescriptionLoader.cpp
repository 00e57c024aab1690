/*
 * Turns description text into documents on a worker thread and hands over only the one made for
 * the newest request. Each request gets an id; the worker leaves its document and id under the
 * mutex, then queues delivered(), which joins the thread, launches a waiting request and announces
 * the result if it is still wanted. wait() joins and collects on the spot instead.
 */
#include "DescriptionLoader.h"

#include "RtfCodec.h"
#include "RtfPieces.h"

#include <QTextDocument>
#include <QThread>

DescriptionLoader::DescriptionLoader(QObject* parent) : QObject(parent) {}

DescriptionLoader::~DescriptionLoader()
{
    cancel();
    // The worker uses this object until it ends, and destroying a std::thread that is still
    // joinable terminates the program.
    join();
}

std::unique_ptr<QTextDocument> DescriptionLoader::read(const QString& text, const QFont& font)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font);
    if (!text.isEmpty()) {
        Rtf::read(text, document.get(), font);   // not RTF: the text as it stands, in `font`
        Rtf::cutLongParagraphs(document.get());
    }
    document->setModified(false);
    return document;
}

void DescriptionLoader::start(const QString& text, const QFont& font)
{
    // Ids count from 1, so the 0 that join() leaves in m_runningId matches no request.
    Request request{text, font, ++m_lastId};
    m_wanted = request.id;
    m_ready.reset();
    if (m_worker.joinable())
        m_waiting = std::move(request);
    else
        launch(std::move(request));
}

void DescriptionLoader::cancel()
{
    m_wanted.reset();
    m_waiting.reset();
    m_ready.reset();
}

void DescriptionLoader::launch(Request request)
{
    m_runningId = request.id;
    QThread* home = thread();
    m_worker = std::thread([this, home, request = std::move(request)] {
        std::unique_ptr<QTextDocument> document;
        try {
            document = read(request.text, request.font);
            // Only the thread an object lives in may move it to another, so the worker has to do
            // this itself.
            document->moveToThread(home);
        } catch (...) {
            document.reset();   // out of memory: an empty description
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_result = std::move(document);
            m_resultId = request.id;
        }
        const quint64 id = request.id;
        QMetaObject::invokeMethod(
            this, [this, id] { delivered(id); }, Qt::QueuedConnection);
    });
}

void DescriptionLoader::join()
{
    if (m_worker.joinable())
        m_worker.join();
    m_runningId = 0;
}

std::unique_ptr<QTextDocument> DescriptionLoader::takeResult(quint64* id)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    *id = m_resultId;
    return std::move(m_result);
}

void DescriptionLoader::delivered(quint64 id)
{
    // wait() may have joined this read already and taken its document.
    if (id != m_runningId)
        return;
    // launch() assigns m_worker, which must not be joinable then.
    join();
    quint64 resultId = 0;
    // Taken before launch(), whose worker would overwrite it. If 2 and then 3 are requested while
    // 1 is read, 3 replaces 2; here 3 is launched and document 1 is dropped, since 1 is not 3.
    std::unique_ptr<QTextDocument> document = takeResult(&resultId);
    if (m_waiting) {
        launch(std::move(*m_waiting));
        m_waiting.reset();
    }
    if (document && m_wanted && resultId == *m_wanted) {
        // Cleared before the signal, so a directly connected slot sees isBusy() false and may
        // start another read.
        m_wanted.reset();
        m_ready = std::move(document);
        emit ready();
    }
}

std::unique_ptr<QTextDocument> DescriptionLoader::take()
{
    return std::move(m_ready);
}

std::unique_ptr<QTextDocument> DescriptionLoader::wait()
{
    if (!m_wanted)
        return take();
    // This zeroes m_runningId, so the delivery still queued for this read is ignored when it
    // arrives.
    join();
    quint64 resultId = 0;
    std::unique_ptr<QTextDocument> document = takeResult(&resultId);
    const quint64 wanted = *m_wanted;
    m_wanted.reset();
    if (document && resultId == wanted) {
        m_waiting.reset();
        return document;
    }
    // The read that ran was superseded: the newest request is still waiting; read it here.
    if (m_waiting) {
        const Request request = std::move(*m_waiting);
        m_waiting.reset();
        return read(request.text, request.font);
    }
    return nullptr;
}
