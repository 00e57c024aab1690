#pragma once

#include "PreparedPages.h"

#include <QFont>
#include <memory>

class LaidOutText;
class QPainter;

// Draws prepared pages. The painter's coordinates must be report units (1/96 inch) from
// the paper's top-left corner; callers scale to their device.
namespace PagePainter {

// The font of a report object for the device the painter draws on.
QFont fontFor(const FontSpec& spec, const QPainter& painter);

// `highlight`: index of an item to mark (a find match), or -1. `texts` keeps the laid-out
// text for the next pages drawn on the same kind of device.
void paint(QPainter& painter, const PreparedPage& page, int highlight = -1, LaidOutText* texts = nullptr);

// Scale from units to the device's pixels.
double scaleFor(const QPainter& painter);

// Writes the pages to a PDF file with real, extractable text. Throws AppError.
void writePdf(const PreparedPages& pages, const QString& fileName, const QString& title);

// Text insets of every text object, in units.
constexpr double insetX = 2;
constexpr double insetTop = 1;

}   // namespace PagePainter

// A PDF file with real, extractable text that takes its pages one at a time, so a report
// can be written as it is laid out. Its constructor and finish() throw AppError.
class PdfFile {
public:
    PdfFile(const QString& fileName, const QString& title, const QSizeF& pageUnits);
    ~PdfFile();
    void add(const PreparedPage& page);
    void finish();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};
