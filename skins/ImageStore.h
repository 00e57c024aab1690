#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// Style sheets name their images by path, so the pictures the skins draw at run time
// (textures, tick marks, arrows) are written once as PNG files into a folder of this run,
// which is removed when the program ends.
class ImageStore {
public:
    static ImageStore& instance();

    // The path of the picture stored under `key` (a plain file name without extension),
    // drawing and writing it the first time it is asked for. Empty if it cannot be written.
    QString path(const QString& key, const std::function<QImage()>& draw);

private:
    ImageStore();
    QTemporaryDir m_dir;
    QHash<QString, QString> m_paths;
};
