#include "OrvanCAD/geometry/xWaxupPonticRegion.h"

#include <gtest/gtest.h>

#include <QDomDocument>

namespace {

QDomElement Parse(QDomDocument &document, const QString &xml)
{
    document.setContent(xml);
    return document.documentElement();
}

TEST(xWaxupPonticRegionTest, WritesReadsAndRefusesDamagedIds)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Job"));
    document.appendChild(root);
    xWaxupPonticRegion(-1, 23).Write(document, root, nullptr);
    const QDomElement element = root.firstChildElement();
    EXPECT_EQ(element.tagName(), QStringLiteral("WaxupPonticRegion"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("StartToothId")).text(), QStringLiteral("/////w=="));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("StartToothId")).attribute(QStringLiteral("Size")),
              QStringLiteral("1"));
    xWaxupPonticRegion read(5, 5);
    ASSERT_TRUE(read.Read(element, nullptr));
    EXPECT_EQ(read.StartToothId, -1);
    EXPECT_EQ(read.EndToothId, 23);

    // Children in the other order, an unknown child passed over.
    QDomDocument swapped;
    xWaxupPonticRegion other;
    ASSERT_TRUE(other.Read(Parse(swapped, QStringLiteral("<WaxupPonticRegion><EndToothId Size=\"1\">FwAAAA==</EndToothId>"
                                                         "<Note>x</Note><StartToothId Size=\"1\">BwAAAA==</StartToothId>"
                                                         "</WaxupPonticRegion>")),
                           nullptr));
    EXPECT_EQ(other.StartToothId, 7);
    EXPECT_EQ(other.EndToothId, 23);

    // An id that does not decode to 4 bytes fails; the fields read before stay.
    QDomDocument damaged;
    xWaxupPonticRegion partial(1, 2);
    EXPECT_FALSE(partial.Read(Parse(damaged, QStringLiteral("<WaxupPonticRegion><StartToothId Size=\"1\">CQAAAA==</StartToothId>"
                                                            "<EndToothId Size=\"1\">CQAA</EndToothId></WaxupPonticRegion>")),
                              nullptr));
    EXPECT_EQ(partial.StartToothId, 9);
    EXPECT_EQ(partial.EndToothId, 2);
}

TEST(xWaxupPonticRegionTest, RegionsOfABridgeJob)
{
    auto ids = [](const std::vector<xWaxupPonticRegion> &regions) {
        std::vector<std::pair<int, int>> out;
        for (const auto &r : regions)
            out.emplace_back(r.StartToothId, r.EndToothId);
        return out;
    };
    // 14 (bottom) 15 16 17 (bottom): one span; first tooth without bottom opens a region.
    EXPECT_EQ(ids(BuildWaxupPonticRegions({{14, 13, true}, {15, 14, false}, {16, 15, false}, {17, 16, true}})),
              (std::vector<std::pair<int, int>>{{14, 17}}));
    EXPECT_EQ(ids(BuildWaxupPonticRegions({{3, 2, false}, {4, 3, true}, {5, 4, true}, {6, 5, false}})),
              (std::vector<std::pair<int, int>>{{-1, 3}, {6, -1}}));
    EXPECT_TRUE(BuildWaxupPonticRegions({}).empty());
    EXPECT_EQ(ids(BuildWaxupPonticRegions({{8, 7, false}})), (std::vector<std::pair<int, int>>{{-1, 8}}));
}

} // namespace
