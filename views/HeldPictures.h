#pragma once

#include <QTextDocument>
#include <QTextFormat>

// The pictures of a description are those its document holds (read from its RTF, or pasted
// with their bytes). A name it does not hold stands for no picture: never for a file on the
// disk, which Qt's text documents would otherwise read (pasted HTML may name any local file).
namespace HeldPictures {

// What a name not held resolves to: no picture, and nothing read.
QVariant none();

// A document of its own for a piece being pasted or copied, that resolves names as above.
class PieceDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Gives every picture of `piece` to `into` under a name made of its bytes, so pictures from
// two documents never share a name: its bytes come with a data: URL or from `from`, a document
// that resolves names as above. A picture without bytes (a file, a web address) goes from the
// piece. PNG and JPEG bytes are kept as they are, other kinds become PNG.
void carry(QTextDocument* piece, const QTextDocument* from, QTextDocument* into);

// Adds `image` to `into` as PNG and returns the format that shows it; an invalid format
// for a null image.
QTextImageFormat add(const QImage& image, QTextDocument* into);

}   // namespace HeldPictures
