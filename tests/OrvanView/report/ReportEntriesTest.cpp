// Entries of the implant report: name clean-ups, codes, collision texts, counts, pin order.
#include "OrvanView/report/implant/ImplantReportEntry.h"
#include "common/CXml.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ImplantReportEntry, ImplantNamesAreCleanedAndCodesGoInBrackets)
{
    CXml data;
    data.SetString("IMPLANT_0::NUMBER", "36");
    data.SetString("IMPLANT_0::MODEL", "GeNeRiC Bone Level generic x");
    data.SetString("IMPLANT_0::SIZE", "phi 4.1 / PHI");
    data.SetString("IMPLANT_0::ABUTMENT_MODEL", "Generic straight");
    data.SetString(QStringLiteral("IMPLANT_0::ABUTMENT_NAME"), QString::fromUtf8("2\xC3\x82mm").toLocal8Bit().constData());
    data.SetString("IMPLANT_0::MANUFACTURER", "Acme");
    data.SetString("IMPLANT_0::IMPLANT_SELLING_CODE", "IC-1");
    data.SetString("IMPLANT_0::SLEEVE_SELLING_CODE", "");
    data.SetInt("IMPLANT_0::COLLISION_STATUS", 6);
    const double position[3] = {12.5, 40, 0};
    data.SetDoubleArray("IMPLANT_0::PLANNING_SCHEME::IMPLANT_POSITION", position, 3);
    data.SetString("IMPLANT_1::MANUFACTURER", "Acme");
    data.SetInt("IMPLANT_1::IS_CUSTOM", 1);

    const ImplantReportEntry first = ReadImplantEntry(data, 0, QStringLiteral("Custom type"));
    EXPECT_EQ(first.prefix, QStringLiteral("IMPLANT_0::"));
    EXPECT_EQ(first.model, QStringLiteral("Bone Level x"));
    EXPECT_EQ(first.size, QString(QChar(0x03A6)) + QStringLiteral(" 4.1 / PHI"));
    EXPECT_EQ(first.abutment, QStringLiteral("straight"));
    EXPECT_EQ(first.abutmentSize, QStringLiteral("2mm"));
    EXPECT_EQ(first.manufacturer, QStringLiteral("Acme"));
    EXPECT_EQ(first.collisionStatus, 6);
    EXPECT_EQ(first.schemePosition, QPointF(12.5, 40));
    EXPECT_EQ(WithCode(first.size, first.implantCode), first.size + QStringLiteral("\n[IC-1]"));
    EXPECT_EQ(WithCode(QStringLiteral("S"), first.sleeveCode), QStringLiteral("S"));

    const ImplantReportEntry custom = ReadImplantEntry(data, 1, QStringLiteral("Custom type"));
    EXPECT_EQ(custom.manufacturer, QStringLiteral("Custom type"));
    EXPECT_EQ(custom.schemePosition, QPointF(0, 0));

    // Pins keep their names as written.
    data.SetString("PIN_0::MODEL", "generic pin phi");
    EXPECT_EQ(ReadPinEntry(data, 0).model, QStringLiteral("generic pin phi"));
}

TEST(ImplantReportEntry, CollisionTextsAndColours)
{
    const QColor red(229, 123, 133), green(213, 230, 169), darkYellow(Qt::darkYellow);
    const struct {
        int status;
        const char *text;
        QColor colour;
    } cases[] = {
        {0, "No collision\n", green},
        {1, "No collision\n", green},
        {4, "Implant too near\nto another implant\n", darkYellow},
        {6, "Implant too near\nto another implant\nCollision with implant\n", red},
        {8, "Collision between sleeves\n", red},
        {16 | 1, "Implant too near\nto the nerve\n", red},
        {32 | 4, "Implant too near\nto another implant\nSleeve collision with\nanatomy\n", red},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CollisionText(c.status), QLatin1String(c.text)) << c.status;
        EXPECT_EQ(CollisionColour(c.status), c.colour) << c.status;
    }
}

TEST(ImplantReportEntry, CountsAreCappedByTheEntriesPresent)
{
    CXml data;
    data.SetInt("IMPLANT_COUNT", 2000000000);
    data.SetString("IMPLANT_0::NUMBER", "11");
    data.SetString("IMPLANT_1::NUMBER", "12");
    data.SetInt("PIN_COUNT", 1);
    data.SetString("PIN_0::NUMBER", "P1");
    data.SetString("PIN_1::NUMBER", "P2");
    EXPECT_EQ(PresentEntryCount(data, QStringLiteral("IMPLANT")), 2);
    EXPECT_EQ(PresentEntryCount(data, QStringLiteral("PIN")), 1);
    data.SetInt("PIN_COUNT", -3);
    EXPECT_EQ(PresentEntryCount(data, QStringLiteral("PIN")), 0);
}

TEST(ImplantReportEntry, PinsAreOrderedByTheSchemePositionForEachType)
{
    // name: (x, y)
    const struct {
        const char *name;
        double x, y;
    } pins[] = {{"a", 10, 5}, {"b", 30, 1}, {"c", 20, 9}, {"d", 40, 2}, {"e", 20, 3}};
    const auto order = [&](int type) {
        std::vector<std::unique_ptr<ImplantReportEntry>> owned;
        std::vector<ImplantReportEntry *> list;
        for (const auto &pin : pins) {
            owned.push_back(std::make_unique<ImplantReportEntry>());
            owned.back()->number = QLatin1String(pin.name);
            owned.back()->schemePosition = QPointF(pin.x, pin.y);
            list.push_back(owned.back().get());
        }
        OrderPins(list, type);
        QString names;
        for (const ImplantReportEntry *entry : list)
            names += entry->number;
        return names;
    };
    // Ascending x (equal x keeps the list order): a c e b d; pairs (a,c) stay, (e,b) -> b e.
    EXPECT_EQ(order(1), QStringLiteral("acbed"));
    // Descending x: d b c e a; pairs (d,b) -> b d, (c,e) -> e c, a stays.
    EXPECT_EQ(order(0), QStringLiteral("bdeca"));
    // Type -1: as type 0, then reversed.
    EXPECT_EQ(order(-1), QStringLiteral("acedb"));
}
