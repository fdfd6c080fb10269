#include "OrvanView/report/HelpFlagReader.h"

HelpReadResult ReadHelpFlag(const QJsonObject &object, const QString &member, QByteArray &flags, int index)
{
    HelpReadResult result;
    if (!object.contains(member)) {
        result.messages << QStringLiteral("Could not find value named:") + member;
        return result;
    }
    if (index < 0 || index >= flags.size()) {
        result.messages << QStringLiteral("No flag at index %1 for value named:").arg(index) + member;
        return result;
    }
    flags[index] = object.value(member).toBool() ? 1 : 0;
    result.success = true;
    return result;
}
