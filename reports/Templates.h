#pragma once

#include "ReportTemplate.h"

#include <memory>

class DataPipe;

// The three reports, each declared in its own file.
std::unique_ptr<ReportTemplate> makeRp_il(DataPipe* frxDBDataset1);
std::unique_ptr<ReportTemplate> makeRp_il_ilce(DataPipe* frxDBDataset1, DataPipe* frxDBDataset2);
std::unique_ptr<ReportTemplate> makeRp_ilce(DataPipe* frxDBDataset2);

// Shorthands the template files share.
namespace TemplateKit {
inline const QColor grey = QColor(128, 128, 128);   // clGray
inline FontSpec arial(double points, bool bold)
{
    return FontSpec{QStringLiteral("Arial"), points, bold};
}
inline const FontSpec pageFont = arial(10, false);
inline QString field(const QString& pipe, const QString& name)
{
    return QStringLiteral("[%1.\"%2\"]").arg(pipe, name);
}
}
