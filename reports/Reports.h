#pragma once

#include "DataPipe.h"
#include "Report.h"

#include <QStringList>

class DataModule;

// The data pipes and the three reports over one DataModule, as the window owns them.
class Reports {
public:
    explicit Reports(DataModule* data);

    DataPipe frxDBDataset1;   // Q_il through its alias list (nufus_genel withheld)
    DataPipe frxDBDataset2;   // Q_ilce, every field
    Report Rp_il;
    Report Rp_il_ilce;
    Report Rp_ilce;

    Report* byName(const QString& name);

    // The alias list of frxDBDataset1.
    static QStringList provinceAliases();
    // Objects of Rp_ilce that take the selected province's values, in the order the
    // province view's boxes are read: il_adi, plaka, tel_kod, rakim, nufus_merkez,
    // nufus_genel, toplam_nufus.
    static QStringList provinceObjects();
    // Copies the seven texts into Rp_ilce (missing texts count as empty). Throws AppError
    // when the template lacks one of the objects.
    void copyProvinceValues(const QStringList& texts);
    // The seven texts as the province view shows them: the current province's display texts.
    static QStringList provinceTexts(DataModule* data);
};
