// TPageData: one page of a report or template: its items in drawing order (last topmost;
// the shared header, footer and logo stand in several pages' lists), its print format and
// page size, colours, grid and display settings, and its flags (auto-created, marked for
// removal). All pages draw on the one canvas of the page template, which repaints the
// current page from scratch.
//
// Units: page sizes in tenths of a millimetre, positions in canvas pixels, scale factors in
// pixels per tenth of a millimetre. Items are owned by the page that lists them, shared
// items by the first page's list. Plain record with operations; GUI thread.
#pragma once

#include "OrvanView/report/pages/PageTypes.h"

#include <QColor>
#include <QList>
#include <QSizeF>

class CXml;
class TCommentItem;
class TCrossSection;
class THeaderItem;
class TImage;
class TLogoItem;
class TPageItem;
class TPageTemplate;

class TPageData
{
public:
    TPageData(TPageTemplate *owner, TImage *canvas);
    ~TPageData();
    TPageData(const TPageData &) = delete;
    TPageData &operator=(const TPageData &) = delete;

    // Item creation: constructs the item, attaches it (append), places it on the grid at its
    // default rectangle, labels it and repaints.
    TPageItem *createImageItem(double referenceWidth, double referenceHeight);
    TCommentItem *createCommentItem();
    TCrossSection *createCrossSectionItem(int rows, int columns, bool createCells);
    THeaderItem *createHeaderItem();
    TLogoItem *createLogoItem();
    // Copies the template's current colours, sizes and switches into the item and binds it
    // to the canvas; marks the template modified.
    void attachItem(TPageItem *item, bool append);

    // Millimetres to a pixel position on the grid, never 0.
    int snapToGrid(double mm) const;
    // The bottom of the shared items plus 5 mm, in pixels.
    int sharedItemsBottom() const;
    // Tenths of a millimetre to canvas pixels and back; -1 without a canvas.
    double pixelsFromMM(TImage *canvas, double value) const;
    double mmFromPixels(TImage *canvas, double pixels) const;

    void RepaintReportPage();

    // Page persistence (PagePersistence.cpp). savePage answers whether it wrote the page;
    // loadPage reads the subtree "PAGE_<sourceIndex>" (its own index when -1) and answers 1
    // when the stored page size differs from the one shown before.
    bool savePage(CXml &document, bool report);
    int loadPage(const CXml &document, bool report, int sourceIndex = -1);

    QList<TPageItem *> items;
    int gridSize = 10;
    double aspect = 4800.0 / 6688.0;
    double xScale = 0, yScale = 0;
    QColor backgroundColor = Qt::black;
    QColor borderColor = Qt::red;
    QColor fontColor = Qt::white;
    QColor scoutColor = Qt::yellow;
    QColor color2D = Qt::green;
    QColor color3D = Qt::darkGreen;
    int contextMenuItem = -1;
    int fontSize = 10;
    bool showObjects = true;
    bool show3DObjects = true;
    int pageIndex = 0;
    bool autoCreated = false;
    bool markedForRemoval = false;
    int scoutDensity = 1;
    TImage *canvas = nullptr;
    TPageMode pageMode = pmNormal;
    QList<TPageData *> allPages;
    int middleDragItem = -1;
    double WIDTH_RES = 4800, HEIGHT_RES = 6688;
    int DPI = 300;
    int defaultCrossRows = 2, defaultCrossColumns = 2;
    double WIDTH_MM = 2100, HEIGHT_MM = 2970;

private:
    void placeItem(TPageItem *item, double left, double top, double width, double height, const char *label);

    TPageTemplate *m_owner;
};
