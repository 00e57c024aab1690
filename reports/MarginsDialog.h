#pragma once

#include <QDialog>
#include <QMarginsF>

class QDoubleSpinBox;

// Page margins in millimetres, for the preview's "Kenar Boşlukları".
class MarginsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MarginsDialog(const QMarginsF& marginsMm, QWidget* parent = nullptr);

    QMarginsF margins() const;
    void setMargins(const QMarginsF& marginsMm);

    QDoubleSpinBox* Left;
    QDoubleSpinBox* Top;
    QDoubleSpinBox* Right;
    QDoubleSpinBox* Bottom;
};
