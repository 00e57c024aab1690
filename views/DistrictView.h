#pragma once

#include <QObject>

class DataModule;
class DBEdit;
class DBText;
class EffectLabel;
class QFrame;
class TSrDBGrid;

// The district details: a heading with the current province's name, the current district's
// values, and the panel with its number of sub-districts and their list, built into Panel_ilce.
class DistrictView : public QObject {
    Q_OBJECT
public:
    DistrictView(QFrame* panel, DataModule* data);

    EffectLabel* sLabelFX12;
    DBText* DBText1;
    QFrame* sBevel1;
    EffectLabel* sLabelFX5;
    EffectLabel* sLabelFX11;
    EffectLabel* sLabelFX13;
    EffectLabel* sLabelFX14;
    DBEdit* DBEdit8;
    DBEdit* DBEdit9;
    DBEdit* DBEdit11;
    DBEdit* DBEdit12;
    QFrame* sPanel5;
    EffectLabel* sLabelFX15;
    EffectLabel* Label_bucak;
    void setSubDistrictCount(int count);   // digits only, the label as wide as they need
    TSrDBGrid* SrDBGrid8;
    QFrame* sPanel10;   // holds the district description
};
