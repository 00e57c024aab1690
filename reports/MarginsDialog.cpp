/*
 * Asks for four page margins in millimetres, one spin box per side. The boxes are the only store:
 * setMargins() writes them and margins() reads them back. The dialog applies nothing itself, so
 * the caller reads margins() after it is accepted.
 */
#include "MarginsDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace {
QDoubleSpinBox* spin(const QString& name, QWidget* parent)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    // The box clamps and rounds what it is given: 150 becomes 100.0 and 12.34 becomes 12.3, so
    // margins() can differ from what was set.
    s->setRange(0, 100);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}
}   // namespace

MarginsDialog::MarginsDialog(const QMarginsF& marginsMm, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MarginsDialog"));
    setWindowTitle(QStringLiteral("Kenar Boşlukları"));
    auto* form = new QFormLayout(this);
    Left = spin(QStringLiteral("Left"), this);
    Top = spin(QStringLiteral("Top"), this);
    Right = spin(QStringLiteral("Right"), this);
    Bottom = spin(QStringLiteral("Bottom"), this);
    form->addRow(QStringLiteral("Sol:"), Left);
    form->addRow(QStringLiteral("Sağ:"), Right);
    form->addRow(QStringLiteral("Üst:"), Top);
    form->addRow(QStringLiteral("Alt:"), Bottom);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Comes after the four boxes are created, as it writes through their pointers.
    setMargins(marginsMm);
}

QMarginsF MarginsDialog::margins() const
{
    // QMarginsF takes left, top, right, bottom, which is not the order of the rows on screen.
    return QMarginsF(Left->value(), Top->value(), Right->value(), Bottom->value());
}

void MarginsDialog::setMargins(const QMarginsF& m)
{
    Left->setValue(m.left());
    Top->setValue(m.top());
    Right->setValue(m.right());
    Bottom->setValue(m.bottom());
}
