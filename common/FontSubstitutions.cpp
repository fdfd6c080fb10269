#include "common/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions()
{
    static const bool installed = [] {
        const struct {
            const char *family;
            const char *substitute;
        } table[] = {{"Roboto Regular", "Roboto"},
                     {"Roboto Bold", "Roboto"},
                     {"Roboto Medium Regular", "Roboto Medium"},
                     {"Roboto Light Regular", "Roboto Light"},
                     {"Segoe UI Semibold", "Roboto Medium"}};
        for (const auto &entry : table)
            QFont::insertSubstitutions(QLatin1String(entry.family),
                                       {QLatin1String(entry.substitute), QStringLiteral("Roboto")});
        return true;
    }();
    (void)installed;
}
