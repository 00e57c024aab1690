#pragma once

#include <QObject>

class ActionList;
class DataModule;
class DBEdit;
class EffectLabel;
class QFrame;
class QToolButton;

// The province details: the current province's values, its number of districts and the
// bar that steps through the provinces, built into the view panel Panel_il.
class ProvinceView : public QObject {
    Q_OBJECT
public:
    ProvinceView(QFrame* panel, DataModule* data, ActionList* actions);

    EffectLabel* sLabelFX4;
    EffectLabel* sLabelFX16;
    EffectLabel* sLabelFX2;
    EffectLabel* sLabelFX3;
    EffectLabel* sLabelFX10;
    EffectLabel* sLabelFX6;
    EffectLabel* sLabelFX7;
    EffectLabel* sLabelFX8;
    EffectLabel* sLabelFX9;
    DBEdit* DBEdit3;
    DBEdit* DBEdit10;
    DBEdit* DBEdit1;
    DBEdit* DBEdit2;
    EffectLabel* Label_ilce;
    void setDistrictCount(int count);   // digits only, the label as wide as they need
    DBEdit* DBEdit4;
    DBEdit* DBEdit5;
    DBEdit* DBEdit6;
    DBEdit* DBEdit7;
    QFrame* ToolBar3;
    QToolButton* ToolButton9;
    QToolButton* ToolButton10;
    QToolButton* ToolButton11;
    QToolButton* ToolButton12;
    QFrame* sPanel9;   // holds the province description
};
