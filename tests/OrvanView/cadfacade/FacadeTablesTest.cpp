#include "OrvanView/cadfacade/xOrvanCAD.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "common/ScreenScaling.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QStringList>
#include <QWidget>

// Without an active CAD module (before any start, or after a stop).
TEST(xOrvanCADTables, InactiveEveryQueryGivesItsInactiveAnswer)
{
    xOrvanCAD *cad = xOrvanCAD::Instance();
    EXPECT_EQ(cad, xOrvanCAD::Instance());
    ASSERT_NE(cad->GetDocument(), nullptr);
    EXPECT_EQ(xDocument::Instance(), cad->GetDocument());
    EXPECT_FALSE(cad->IsCADActive());
    EXPECT_EQ(cad->GetCADType(), 0);
    if (!cad->GetMainWindow()) {
        EXPECT_EQ(cad->GetLayoutType(), 0); // until a module was started once
    }
    EXPECT_EQ(cad->GetCurrentTool(), nullptr);
    EXPECT_EQ(cad->GetCurrentToolId(), 0);
    QStringList names{QStringLiteral("kept")};
    EXPECT_FALSE(cad->AppendCurrentToolName(names));
    EXPECT_EQ(names, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(cad->HasObjectOfType(0));
    EXPECT_FALSE(cad->CanUndo());
    EXPECT_FALSE(cad->CanRedo());
    EXPECT_TRUE(cad->GetUndoText().isEmpty());
    EXPECT_TRUE(cad->GetRedoText().isEmpty());
    EXPECT_TRUE(cad->IsPlanningModeAllowed());
    EXPECT_TRUE(cad->IsNotEditSTLOnly());
    EXPECT_EQ(cad->GetCADDesktopView(), 0);
    // Commands do nothing and refuse what answers.
    EXPECT_FALSE(cad->StartTool(1));
    EXPECT_FALSE(cad->SetCADProperty(1, 1, 0, 2, 1));
    EXPECT_FALSE(cad->ResetMain3DCamera());
    EXPECT_FALSE(cad->SaveCurrentCADProject());
    cad->SetCADDesktopView(3);
    cad->ToggleVolumeVisibility();
    cad->ToggleObjectsTreePanel();
    cad->Undo();
    EXPECT_FALSE(cad->IsCADActive());
}

TEST(xOrvanCADTables, LayoutTypesMapToCADTypes)
{
    const std::pair<int, int> cases[] = {
        {22, 1}, {23, 1}, {25, 2}, {26, 2}, {36, 6}, {37, 6}, {38, 4}, {39, 5}, {40, 5}, {74, 5}, {41, 7},
        {43, 7}, {44, 3}, {60, 3}, {63, 3}, {65, 3}, {68, 3}, {69, 3}, {71, 3}, {72, 3}, {64, 9}, {66, 10},
        {73, 12}, {75, 12}, {24, 0}, {27, 0}, {35, 0}, {67, 0}, {70, 0}, {21, 0}, {76, 0}, {0, 0}, {-1, 0},
    };
    for (const auto &[layout, cadType] : cases)
        EXPECT_EQ(xOrvanCAD::CADTypeOfPage(layout), cadType) << "layout " << layout;
}

TEST(xOrvanCADTables, DesktopViewsAndArrangementsMapBothWays)
{
    const int desktop[12] = {4, 7, 8, 6, 5, 3, 2, 13, 1, 12, 10, 11};
    for (int arrangement = 0; arrangement < 12; ++arrangement) {
        EXPECT_EQ(xOrvanCAD::DesktopViewOfArrangement(arrangement), desktop[arrangement]);
        EXPECT_EQ(xOrvanCAD::ArrangementOfDesktopView(desktop[arrangement]), arrangement);
    }
    EXPECT_EQ(xOrvanCAD::ArrangementOfDesktopView(9), -1);
    EXPECT_EQ(xOrvanCAD::ArrangementOfDesktopView(14), -1);
    EXPECT_EQ(xOrvanCAD::DesktopViewOfArrangement(12), 0);
}

TEST(xOrvanCADTables, ScanNamesGiveTheirCADTypes)
{
    const std::pair<const char *, int> cases[] = {{"Marker Scan", 53}, {"Anatomy", 47}, {"Waxup-Prosthesis", 49},
                                                  {"Antagonist", 48},  {"Antagonist Waxup", 50}, {"anatomy", -1},
                                                  {"", -1}};
    for (const auto &[name, type] : cases)
        EXPECT_EQ(xOrvanCAD::IsImportedScanName(QString::fromLatin1(name)), type) << name;
}

TEST(xOrvanCADTables, PanelStyleSheetHoldsItsExactPieces)
{
    const QString &sheet = xOrvanCAD::CADPanelStyleSheet();
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("QLabel{ color: #ffffff; background-color: transparent; font-family: "
                                                "\"Roboto Light\"; }")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QMenu { background-color:; color: rgb(255, 255, 255);")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QScrollBar:horizontal{ max-height:  8px; }")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QListWidget::item:selected{ background-color:rgb(26, 81, 136) ;")));
    EXPECT_TRUE(sheet.endsWith(QStringLiteral("QDoubleSpinBox { background: transparent; }")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("29, 58, 90"))); // InactiveTabs is read but unused
    EXPECT_EQ(&sheet, &xOrvanCAD::CADPanelStyleSheet());        // built once
}

TEST(xOrvanCADTables, ContextMenusAreFramelessScaledAndInheritTheParentsRules)
{
    QWidget parent;
    parent.setStyleSheet(QStringLiteral("QMenu { color: red; }"));
    QMenu *menu = xOrvanCAD::CreateContextMenu(&parent);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), &parent);
    EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(menu->windowFlags() & Qt::NoDropShadowWindowHint);
    const QString expected = QStringLiteral("width: %1px; font-size: %2px;")
                                 .arg(ScaleToScreenWidth(200))
                                 .arg(ScaleToScreenHeight(12));
    EXPECT_TRUE(menu->styleSheet().contains(expected)) << menu->styleSheet().toStdString();
    EXPECT_TRUE(menu->styleSheet().contains(
        QStringLiteral("width: %1px; }").arg(ScaleToScreenWidth(200) - 2 * ScaleToScreenHeight(25))));
    EXPECT_FALSE(menu->styleSheet().contains(QStringLiteral("color"))); // the parent's colour rule stays in force
    // The factory the CAD framework calls is the same.
    QMenu *fromService = xOrvanCAD::Instance()->GetDocument()->Services().CreateContextMenu(&parent);
    ASSERT_NE(fromService, nullptr);
    EXPECT_EQ(fromService->styleSheet(), menu->styleSheet());
}

// Saving the planning project under a new name copies the other CAD kinds' project pairs.
TEST(xOrvanCADTables, CADProjectFilesFollowANewProjectName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    for (int kind : {3, 4, 10}) {
        write(CADProjectXmlPath(dir, QStringLiteral("old"), kind), "xml" + QByteArray::number(kind));
        write(CADProjectDataPath(dir, QStringLiteral("old"), kind), "bin" + QByteArray::number(kind));
    }
    xOrvanCAD *cad = xOrvanCAD::Instance();
    EXPECT_FALSE(cad->CopyCADProjectFiles(dir, QString(), QStringLiteral("new"), 4));
    EXPECT_TRUE(cad->CopyCADProjectFiles(dir, QStringLiteral("old"), QStringLiteral("old"), 4)); // nothing to do
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 6);

    ASSERT_TRUE(cad->CopyCADProjectFiles(dir, QStringLiteral("old"), QStringLiteral("new"), 4));
    EXPECT_EQ(cad->GetProjectName(), QStringLiteral("new"));
    for (int kind : {3, 10}) {
        QFile xml(CADProjectXmlPath(dir, QStringLiteral("new"), kind));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << kind;
        EXPECT_EQ(xml.readAll(), "xml" + QByteArray::number(kind));
        EXPECT_TRUE(QFile::exists(CADProjectDataPath(dir, QStringLiteral("new"), kind)));
    }
    EXPECT_FALSE(QFile::exists(CADProjectXmlPath(dir, QStringLiteral("new"), 4))); // the current kind
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.copying")}, QDir::Files).size(), 0);
    cad->ClearProjectLocation();
}
