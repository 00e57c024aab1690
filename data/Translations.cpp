#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void installTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    // Qt's own folder first; Debian's in case Qt was built to look elsewhere.
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& folder : folders) {
        if (qt->load(QStringLiteral("qtbase_tr"), folder)) {
            app.installTranslator(qt);
            return;
        }
    }
    // Without the file the standard windows keep Qt's English texts.
    delete qt;
}
