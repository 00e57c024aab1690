#include "Source.h"

#include "AppError.h"
#include "ReaderChild.h"

Jet::detail::Source::Source(const QString& path, const QString& password, int codePage)
    : m_path(path), m_header(readHeader(path)), m_codec(m_header.jet4, m_header.codePage ? m_header.codePage : codePage)
{
    const QString stored = storedPassword(m_header, m_codec);
    // As the Jet provider checks it: exactly, letter case included; a file without one
    // opens with any.
    if (!stored.isEmpty() && stored != password)
        throw AppError::engine(QStringLiteral("Not a valid password."));
    m_mdb = std::make_unique<MdbFile>(path, m_codec.iconvName());
}

Jet::detail::Source::~Source() = default;
