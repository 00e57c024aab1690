// libFuzzer entry for the RTF codec: the input bytes, read as Latin-1 text (as a memo field
// holding an RTF file would give them), go through Rtf::read and then Rtf::write; the written
// RTF is read once more, which must succeed.
#include "RtfCodec.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {
QGuiApplication* application = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);

    QTextDocument document;
    const bool rtf = Rtf::read(text, &document, font);
    const QString written = Rtf::write(&document);
    for (const QChar c : written)
        if (c.unicode() >= 0x80)
            std::abort();   // the writer promises ASCII

    QTextDocument again;
    if (!Rtf::read(written, &again, font))
        std::abort();
    if (rtf && again.toRawText() != document.toRawText()) {
        // what was read must survive a write and a read
        if (std::getenv("RTF_FUZZ_DEBUG")) {
            qWarning() << "read:   " << document.toRawText();
            qWarning() << "written:" << written;
            qWarning() << "again:  " << again.toRawText();
        }
        std::abort();
    }
    return 0;
}
