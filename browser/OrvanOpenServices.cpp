// Browser services that the command line drives. Each reports when the part of the
// browser that carries it out is absent from this build.
#include "browser/OrvanOpen.h"

#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

namespace {
void Unavailable(const char *service)
{
    LogLine(QStringLiteral("OrvanOpen::%1: not available").arg(QLatin1String(service)));
}
} // namespace

void OrvanOpen::BurnFileListToCD()
{
    Unavailable("BurnFileListToCD");
}
void OrvanOpen::CopyFileListToCDFolder()
{
    Unavailable("CopyFileListToCDFolder");
}
void OrvanOpen::ReportError(const QString &text)
{
    ShowExceptionMessage(text);
}
