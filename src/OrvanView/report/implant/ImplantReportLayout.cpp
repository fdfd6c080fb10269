#include "OrvanView/report/implant/ImplantReportLayout.h"

#include "common/CXml.h"
#include "common/UserDataFolder.h"

#include <algorithm>

namespace {

// Percent rectangle of the four swapped-name fractions under the key prefix.
QRectF ReadRect(const CXml &document, const QString &prefix)
{
    double left = 0, top = 0, right = 0, bottom = 0;
    document.GetDouble(prefix + QStringLiteral("RECT::TOP"), left);
    document.GetDouble(prefix + QStringLiteral("RECT::LEFT"), top);
    document.GetDouble(prefix + QStringLiteral("RECT::WIDTH"), right);
    document.GetDouble(prefix + QStringLiteral("RECT::HEIGHT"), bottom);
    return QRectF(left * 100, top * 100, (right - left) * 100, (bottom - top) * 100);
}

} // namespace

QString DefaultImplantReportLayoutPath()
{
    return ResourcesFolder() + QStringLiteral("implant-report.xml");
}

QRectF FindLayoutRect(const QString &layoutFile, int page, const QString &slot)
{
    CXml document;
    if (layoutFile.isEmpty() || document.LoadFromFile(layoutFile) != 0)
        return QRectF(0, 0, 0, 0);
    if ((slot == QLatin1String("LOGO") || slot == QLatin1String("HEADER")) && document.TagExists(slot))
        return ReadRect(document, slot + QStringLiteral("::"));

    const QString pageName = QStringLiteral("PAGE_%1").arg(page);
    const QString pagePrefix = pageName + QStringLiteral("::");
    int count = 0;
    document.GetInt(pagePrefix + QStringLiteral("ITEM_COUNT"), count);
    // A page cannot hold more slots than it has tags: a huge count scans no further.
    int tags = 0;
    if (const CXml *pageNode = document.FindNode(pageName.toLatin1().constData())) {
        for (const CXml *child = pageNode->FirstChild(); child; child = child->NextSibling())
            ++tags;
    }
    count = std::min(count, tags);
    QRectF found(0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const QString itemPrefix = pagePrefix + QStringLiteral("ITEM_%1::").arg(i);
        QString name;
        if (document.GetLocal8BitString((itemPrefix + QStringLiteral("CONTENT_TYPE")).toLatin1().constData(), name) ==
                0 &&
            name == slot)
            found = ReadRect(document, itemPrefix);
    }
    return found;
}
