#pragma once

class QCoreApplication;

// Qt's own Turkish texts (qtbase_tr) for the standard windows the program opens: the print
// dialog, page setup, the colour dialog, Qt's own boxes. The program's own boxes set their
// texts themselves. Turkish whatever the user's locale, as the rest of the program.
void installTranslations(QCoreApplication& app);
