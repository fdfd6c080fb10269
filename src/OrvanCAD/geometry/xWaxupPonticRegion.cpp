#include "OrvanCAD/geometry/xWaxupPonticRegion.h"

#include <algorithm>

xWaxupPonticRegion::xWaxupPonticRegion(int32_t startToothId, int32_t endToothId)
    : StartToothId(startToothId), EndToothId(endToothId)
{}

xWaxupPonticRegion::~xWaxupPonticRegion() = default;

QDomElement xWaxupPonticRegion::Write(QDomDocument &document, QDomElement &parent, xSaveProject *)
{
    QDomElement element = document.createElement(QStringLiteral("WaxupPonticRegion"));
    parent.appendChild(element);
    WriteInt(document, element, QStringLiteral("StartToothId"), StartToothId);
    WriteInt(document, element, QStringLiteral("EndToothId"), EndToothId);
    return element;
}

bool xWaxupPonticRegion::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    const bool start = tag == QLatin1String("StartToothId");
    if (start || tag == QLatin1String("EndToothId")) {
        const QByteArray bytes = DecodeRaw(element);
        if (bytes.size() != 4)
            return false;
        ReadRawBase64Value(element, start ? StartToothId : EndToothId);
    }
    return ForEachChildElement(element, [&](const QDomElement &child) { return Read(child, context); });
}

std::vector<xWaxupPonticRegion> BuildWaxupPonticRegions(const std::vector<xWaxupTooth> &teeth)
{
    std::vector<xWaxupPonticRegion> regions;
    if (teeth.empty())
        return regions;
    if (!teeth.front().HasBottom)
        regions.emplace_back(-1, teeth.front().Id);
    std::vector<xWaxupTooth> withBottom;
    for (const xWaxupTooth &t : teeth)
        if (t.HasBottom)
            withBottom.push_back(t);
    std::stable_sort(withBottom.begin(), withBottom.end(),
                     [](const xWaxupTooth &a, const xWaxupTooth &b) { return a.Id < b.Id; });
    for (size_t i = 0; i + 1 < withBottom.size(); ++i)
        if (withBottom[i + 1].ArchPosition - withBottom[i].ArchPosition > 1)
            regions.emplace_back(withBottom[i].Id, withBottom[i + 1].Id);
    if (teeth.size() >= 2 && !teeth.back().HasBottom)
        regions.emplace_back(teeth.back().Id, -1);
    return regions;
}
