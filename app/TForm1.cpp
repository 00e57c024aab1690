#include "TForm1.h"

#include "DataModule.h"
#include "Guard.h"
#include "RecordSet.h"

#include <QCloseEvent>

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velora"));
    setFixedSize(862, 448);
    move(271, 188);
    m_data = new DataModule(this);
    m_data->open();
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent* event)
{
    // A changed row still pending is stored as any move would store it; if the database
    // refuses it, the window stays open so the user can correct or cancel the row.
    const bool stored = guarded([this] { m_data->Q_il->endEdits(); }, this);
    if (stored)
        event->accept();
    else
        event->ignore();
}
