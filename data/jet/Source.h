#pragma once

#include "FirstPage.h"
#include "TextCodec.h"

#include <QString>

#include <memory>

namespace Jet::detail {

class MdbFile;

// An open Jet file: the checked header, the password checked, libmdb's handle.
class Source {
public:
    Source(const QString& path, const QString& password, int codePage);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const QString& path() const { return m_path; }
    const Header& header() const { return m_header; }
    const TextCodec& codec() const { return m_codec; }
    const MdbFile& file() const { return *m_mdb; }

private:
    QString m_path;
    Header m_header;
    TextCodec m_codec;
    std::unique_ptr<MdbFile> m_mdb;
};

}   // namespace Jet::detail
