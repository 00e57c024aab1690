#include "Startup.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installTranslations(app);
    return runVelora(app);
}
