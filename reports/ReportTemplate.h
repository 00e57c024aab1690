#pragma once

#include "Band.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class DataPipe;

// Paper and margins, in millimetres.
struct PageSetup {
    QSizeF paperMm{210, 297};              // A4 portrait
    QMarginsF marginsMm{25, 20, 25, 20};   // left, top, right, bottom
    double widthUnits() const { return ReportUnits::fromMm(paperMm.width()); }
    double heightUnits() const { return ReportUnits::fromMm(paperMm.height()); }
};

// A report's design: its page, its bands and the pipes its expressions may name.
class ReportTemplate {
public:
    explicit ReportTemplate(const QString& name) : m_name(name) {}

    const QString& name() const { return m_name; }
    PageSetup page;
    bool printDialog = true;   // whether printing asks the print dialog first

    std::unique_ptr<Band> reportTitle;
    std::vector<std::unique_ptr<Band>> dataBands;   // master data bands, in order
    std::unique_ptr<Band> pageFooter;
    std::vector<DataPipe*> pipes;

    DataPipe* findPipe(const QString& name) const;
    // The object of that name in any band, names compared without regard to case.
    ReportObject* findObject(const QString& name);

private:
    QString m_name;
};
