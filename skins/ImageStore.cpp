#include "ImageStore.h"

#include <QDir>

ImageStore::ImageStore() : m_dir(QDir::tempPath() + QStringLiteral("/velora-skins-XXXXXX")) {}

ImageStore& ImageStore::instance()
{
    static ImageStore store;
    return store;
}

QString ImageStore::path(const QString& key, const std::function<QImage()>& draw)
{
    const auto found = m_paths.constFind(key);
    if (found != m_paths.constEnd())
        return *found;
    if (!m_dir.isValid())
        return {};
    const QString file = m_dir.filePath(key + QStringLiteral(".png"));
    const QImage image = draw();
    // Written uncompressed: the files live for this run only, and writing them is on the way to
    // the first window.
    if (image.isNull() || !image.save(file, "PNG", 100))
        return {};
    m_paths.insert(key, file);
    return file;
}
