// Browser services that the command line drives.
#include "browser/OrvanOpen.h"

#include "common/MessageDialogs.h"


void OrvanOpen::ReportError(const QString &text)
{
    ShowExceptionMessage(text);
}
