// The implant report's layout lookup and the layout file shipped with the program.
#include "OrvanView/report/implant/ImplantReportLayout.h"
#include "common/CXml.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void SetRect(CXml &xml, const QString &prefix, double left, double top, double right, double bottom)
{
    xml.SetDouble(prefix + QStringLiteral("RECT::TOP"), left);
    xml.SetDouble(prefix + QStringLiteral("RECT::LEFT"), top);
    xml.SetDouble(prefix + QStringLiteral("RECT::WIDTH"), right);
    xml.SetDouble(prefix + QStringLiteral("RECT::HEIGHT"), bottom);
}

void SetSlot(CXml &xml, int page, int item, const char *name, double left, double top, double right, double bottom)
{
    const QString prefix = QStringLiteral("PAGE_%1::ITEM_%2::").arg(page).arg(item);
    xml.SetString(prefix + QStringLiteral("CONTENT_TYPE"), name);
    SetRect(xml, prefix, left, top, right, bottom);
}

bool Near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9 &&
           std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9;
}

} // namespace

TEST(ImplantReportLayout, SwappedNamesGiveCornersAndTheLastMatchingSlotWins)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.xml"));
    CXml xml;
    xml.SetInt("PAGE_1::ITEM_COUNT", 4);
    SetSlot(xml, 1, 0, "AXIAL", 0.1, 0.2, 0.5, 0.6);
    SetSlot(xml, 1, 1, "SCOUT", 0.0, 0.0, 0.1, 0.1);
    SetSlot(xml, 1, 2, "AXIAL", 0.05, 0.3, 0.25, 0.4);
    xml.SetString("PAGE_1::ITEM_3::CONTENT_TYPE", "LOGO");
    SetRect(xml, QStringLiteral("PAGE_1::ITEM_3::"), 0.5, 0.5, 0.6, 0.6);
    SetSlot(xml, 1, 4, "CORONAL", 0.1, 0.1, 0.2, 0.2); // beyond ITEM_COUNT
    SetRect(xml, QStringLiteral("HEADER::"), 0.6, 0.02, 0.95, 0.12);
    ASSERT_EQ(xml.SaveToFile(path), 1);

    EXPECT_TRUE(Near(FindLayoutRect(path, 1, QStringLiteral("AXIAL")), QRectF(5, 30, 20, 10)));
    EXPECT_TRUE(Near(FindLayoutRect(path, 1, QStringLiteral("SCOUT")), QRectF(0, 0, 10, 10)));
    EXPECT_TRUE(Near(FindLayoutRect(path, 0, QStringLiteral("HEADER")), QRectF(60, 2, 35, 10)));
    // Without a top-level tag, LOGO is looked up among the page's slots.
    EXPECT_TRUE(Near(FindLayoutRect(path, 1, QStringLiteral("LOGO")), QRectF(50, 50, 10, 10)));
    const QRectF empty(0, 0, 0, 0);
    EXPECT_EQ(FindLayoutRect(path, 1, QStringLiteral("CORONAL")), empty);
    EXPECT_EQ(FindLayoutRect(path, 2, QStringLiteral("AXIAL")), empty);
    EXPECT_EQ(FindLayoutRect(dir.filePath(QStringLiteral("missing.xml")), 1, QStringLiteral("AXIAL")), empty);
}

TEST(ImplantReportLayout, ShippedFileHoldsEverySlotInsideThePageAboveTheSeparator)
{
    const QString path = DefaultImplantReportLayoutPath();
    const struct {
        int page;
        QStringList slots;
    } pages[] = {
        {0, {"LOGO", "HEADER", "3D", "CPR", "SCREEN_CAPTURE", "AXIAL", "SCOUT", "CORONAL", "SAGITTAL"}},
        {1, {"AXIAL", "SCOUT", "SAGITTAL", "CORONAL"}},
        {2, {"AXIAL", "SCOUT", "CORONAL", "SAGITTAL", "3D", "CPR"}},
        {3, {"AXIAL", "SCOUT", "CORONAL", "SAGITTAL", "3D", "SCREEN_CAPTURE", "CROSS_SECTION", "CPR"}},
        {4, {"SCOUT", "CORONAL", "SAGITTAL"}},
    };
    for (const auto &page : pages) {
        for (const QString &slot : page.slots) {
            const QRectF r = FindLayoutRect(path, page.page, slot);
            EXPECT_GT(r.width(), 0) << page.page << " " << slot.toStdString();
            EXPECT_GT(r.height(), 0) << page.page << " " << slot.toStdString();
            EXPECT_GE(r.left(), 0);
            EXPECT_GE(r.top(), 0);
            EXPECT_LE(r.right(), 100);
            EXPECT_LE(r.bottom(), 89.5) << page.page << " " << slot.toStdString();
        }
    }
    // The overview's table starts at 30 %, so that eight implant rows fit on its page.
    EXPECT_NEAR(FindLayoutRect(path, 1, QStringLiteral("CORONAL")).y(), 30, 1e-9);
}
