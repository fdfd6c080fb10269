#include "OrvanView/report/pages/TPageData.h"

#include "OrvanView/report/editor/TTemplateEditor.h"
#include "OrvanView/report/pages/TPageItem.h"
#include "OrvanView/report/pages/TPageItemKinds.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "browser/kit/TImage.h"

#include <QPen>

#include <cmath>

TPageData::TPageData(TPageTemplate *owner, TImage *canvasIn) : canvas(canvasIn), m_owner(owner)
{}

TPageData::~TPageData()
{
    // Shared items stand in every page's list and go with the page canvas.
    for (TPageItem *item : items)
        if (!item->isShared())
            delete item;
}

void TPageData::attachItem(TPageItem *item, bool append)
{
    if (m_owner) {
        item->setParent(m_owner);
        item->setBackgroundColor(m_owner->backgroundColor);
        item->setBorderColor(m_owner->borderColor);
        item->setFontColor(m_owner->fontColor);
        item->set2DColor(m_owner->color2D);
        item->set3DColor(m_owner->color3D);
        item->setFontSize(m_owner->fontSize);
        item->setGridSize(m_owner->gridSize);
        item->setScoutDensity(m_owner->scoutDensity);
        item->setShow2D(m_owner->show2D);
        item->setShow3D(m_owner->show3D);
        item->setShowImageInfo(m_owner->showImageInfo);
    }
    item->setCanvas(canvas);
    if (append)
        items.append(item);
    if (TTemplateEditor *editor = TTemplateEditor::Instance) {
        editor->templateModified = true;
        editor->UpdateWindowTitle();
    }
}

void TPageData::placeItem(TPageItem *item, double left, double top, double width, double height, const char *label)
{
    attachItem(item, true);
    item->setPixelRect(QRect(snapToGrid(left), snapToGrid(top), snapToGrid(width), snapToGrid(height)));
    item->setCanvas(canvas);
    item->setLabel(QString::fromLatin1(label));
    RepaintReportPage();
}

TPageItem *TPageData::createImageItem(double referenceWidth, double referenceHeight)
{
    Q_UNUSED(referenceWidth);
    Q_UNUSED(referenceHeight);
    auto *item = new TPageItem(canvas);
    item->setType(ptImage);
    placeItem(item, 30, 30, 60, 60, "Image");
    return item;
}

TCommentItem *TPageData::createCommentItem()
{
    auto *item = new TCommentItem(canvas);
    item->setType(ptComment);
    const double w = WIDTH_MM / 10, h = HEIGHT_MM / 10;
    placeItem(item, 20, h - 50, w - 40, 40, "Comment");
    return item;
}

TCrossSection *TPageData::createCrossSectionItem(int rows, int columns, bool createCells)
{
    auto *item = new TCrossSection(canvas);
    item->setType(ptCrossSection);
    item->setGrid(rows == -1 ? defaultCrossRows : rows, columns == -1 ? defaultCrossColumns : columns, createCells);
    placeItem(item, 50, 50, 70, 70, "Cross Section");
    return item;
}

THeaderItem *TPageData::createHeaderItem()
{
    auto *item = new THeaderItem(canvas);
    item->setType(ptHeader);
    const double top = mmFromPixels(canvas, sharedItemsBottom()) / 10;
    placeItem(item, 20, top, WIDTH_MM / 10 - 40, 50, "Header");
    return item;
}

TLogoItem *TPageData::createLogoItem()
{
    auto *item = new TLogoItem(canvas);
    item->setType(ptLogo);
    const double top = mmFromPixels(canvas, sharedItemsBottom()) / 10;
    placeItem(item, 20, top, WIDTH_MM / 10 - 40, 50, "Logo");
    if (TTemplateEditor *editor = TTemplateEditor::Instance)
        if (!editor->logoPath.isEmpty())
            item->loadLogo(editor->logoPath);
    return item;
}

int TPageData::snapToGrid(double mm) const
{
    const double p = canvas ? canvas->width() / WIDTH_MM * (mm * 10) : -1;
    const int grid = gridSize > 0 ? gridSize : 1;
    long n = std::lround(p / grid);
    if (n == 0)
        n = 1;
    return int(grid * n);
}

int TPageData::sharedItemsBottom() const
{
    int bottom = 0;
    for (const TPageItem *item : items)
        if (item->isShared())
            bottom = qMax(bottom, item->pixelRect().bottom() + 1);
    return bottom + int(pixelsFromMM(canvas, 50));
}

double TPageData::pixelsFromMM(TImage *c, double value) const
{
    if (!c || WIDTH_MM <= 0)
        return -1;
    return c->width() / WIDTH_MM * value;
}

double TPageData::mmFromPixels(TImage *c, double pixels) const
{
    if (!c || c->width() <= 0)
        return -1;
    return pixels / (c->width() / WIDTH_MM);
}

void TPageData::RepaintReportPage()
{
    if (!canvas || !canvas->canvas())
        return;
    const int w = canvas->width(), h = canvas->height();
    canvas->fillRect(0, 0, w, h, backgroundColor);
    // The grid is a field of single dots, the first at (grid, grid).
    if (gridSize > 0)
        for (int i = gridSize; i < w; i += gridSize)
            for (int j = gridSize; j < h; j += gridSize)
                canvas->fillRect(i, j, 1, 1, Qt::magenta);
    canvas->drawRect(0, 0, w - 1, h - 1, QPen(Qt::white));
    for (TPageItem *item : items) {
        if (item->isDeleted())
            continue;
        item->setScale(xScale, yScale);
        item->draw(xScale, yScale, borderColor);
    }
    canvas->update();
}
