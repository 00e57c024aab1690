#pragma once

#include "TForm1.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

// The user picks item `index` of the skin chooser's list: 0 "Deri Kaplama", 1 "Mavi Plastik",
// 2 "Ahşap".
inline void chooseSkin(TForm1& form, int index)
{
    form.cbSkinList->setCurrentIndex(index);
    emit form.cbSkinList->activated(index);
}

// Shows the window, makes it the active one and picks the skin; false when it did not show.
inline bool showInSkin(TForm1& form, int index)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    QApplication::setActiveWindow(&form);
    chooseSkin(form, index);
    return true;
}
