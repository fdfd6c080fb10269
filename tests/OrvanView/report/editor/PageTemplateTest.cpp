// The page canvas on its own: default places on the grid, one shared header, page
// navigation, deletion and removal of marked pages, and the zoom.
#include "OrvanView/report/pages/TPageData.h"
#include "OrvanView/report/pages/TPageItem.h"
#include "OrvanView/report/pages/TPageItemKinds.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "browser/kit/TImage.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(PageTemplate, NewItemsLieOnTheGridAndNeverAtZero)
{
    TPageTemplate pages;
    TImage *canvas = pages.canvas();
    canvas->resizeCanvas(420, 594); // 0.2 pixels per tenth of a millimetre on A4
    TPageData *page = pages.currentPageData();
    ASSERT_NE(page, nullptr);
    TCommentItem *comment = page->createCommentItem();
    EXPECT_EQ(comment->pixelRect(), QRect(40, 490, 340, 80)); // 20, 247, 170, 40 mm
    EXPECT_EQ(comment->label(), QStringLiteral("Comment"));
    EXPECT_TRUE(pages.currentPageData()->items.contains(comment));
    canvas->resizeCanvas(10, 14);
    EXPECT_EQ(page->snapToGrid(20), 10); // would come out as 0
    EXPECT_EQ(page->snapToGrid(0), 10);
}

TEST(PageTemplate, OneHeaderSharedByEveryPage)
{
    TPageTemplate pages;
    pages.canvas()->resizeCanvas(420, 594);
    pages.addPage(-1);
    pages.addPage(-1);
    pages.setCurrentPage(1);
    THeaderItem *header = pages.addHeaderItem();
    ASSERT_NE(header, nullptr);
    for (TPageData *page : pages.pages())
        EXPECT_EQ(page->items.count(header), 1);
    QString asked;
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder responder([&](QDialog &dialog) {
            if (auto *text = dialog.findChild<QLabel *>(QStringLiteral("errorLbl")))
                asked = text->text();
            dialog.reject();
        });
        EXPECT_EQ(pages.addHeaderItem(), nullptr);
    }
    EXPECT_EQ(asked, QStringLiteral("Header already exists in this template. First remove existing header."));
    pages.clearCurrentPage();
    for (TPageData *page : pages.pages())
        EXPECT_FALSE(page->items.contains(header));
    EXPECT_NE(pages.addHeaderItem(), nullptr);
}

TEST(PageTemplate, NavigationDeletionAndMarkedPages)
{
    TPageTemplate pages;
    for (int i = 0; i < 4; ++i)
        pages.addPage(-1);
    ASSERT_EQ(pages.pages().size(), 5);
    EXPECT_EQ(pages.currentPage(), 4);
    pages.nextPage();
    EXPECT_EQ(pages.currentPage(), 4);
    pages.setCurrentPage(0);
    pages.previousPage();
    EXPECT_EQ(pages.currentPage(), 0);
    pages.setCurrentPage(99);
    EXPECT_EQ(pages.currentPage(), 0);

    pages.pages()[2]->markedForRemoval = true;
    pages.pages()[4]->markedForRemoval = true;
    pages.pages()[0]->markedForRemoval = true; // the first page is never removed
    pages.removeMarkedPages();
    EXPECT_EQ(pages.pages().size(), 3);
    EXPECT_EQ(pages.currentPage(), 1);

    pages.deletePage(2); // the last page: the one before becomes current
    EXPECT_EQ(pages.pages().size(), 2);
    EXPECT_EQ(pages.currentPage(), 1);
    pages.deletePage(-1);
    pages.deletePage(-1); // the only page stays
    ASSERT_EQ(pages.pages().size(), 1);
    EXPECT_EQ(pages.pages()[0]->pageIndex, 0);
}

TEST(PageTemplate, HalfZoomHalvesThePageAndItsScale)
{
    TPageTemplate pages;
    pages.resize(800, 1000);
    pages.show();
    pages.setPageFormat(4800, 6688, 2100, 2970, 300);
    const int fullHeight = pages.canvas()->height();
    const double fullScale = pages.pages()[0]->xScale;
    ASSERT_GT(fullHeight, 100);
    pages.zoom = 50;
    pages.setPageFormat(4800, 6688, 2100, 2970, 300);
    EXPECT_NEAR(pages.canvas()->height(), fullHeight / 2.0, 1.0);
    EXPECT_NEAR(pages.pages()[0]->xScale, fullScale / 2, fullScale * 0.01);
}

} // namespace
