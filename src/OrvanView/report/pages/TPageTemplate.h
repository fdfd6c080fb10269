// TPageTemplate: the page area of the report editor. A scroll area that shows one page at a
// time on a single canvas (TImage) and holds every page of the document as a TPageData.
// It owns the page rules: default item places on the grid, one header and one logo shared
// by every page, adding, deleting, removing marked and navigating pages, and handing the
// page format and the display settings down to the pages and their items.
//
// Geometry: the page height is zoom % of the viewport height less 10 pixels, the width
// follows the print aspect; scale factors are pixels per tenth of a millimetre. Every
// change of what is shown repaints the current page completely.
//
// Owns its pages and canvas. GUI thread only; it reads the editor's state through
// TTemplateEditor::Instance when one exists.
#pragma once

#include "OrvanView/report/pages/PageTypes.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QPixmap>
#include <QSizeF>

#include <functional>

class CXml;
class QAction;
class QMenu;
class QMouseEvent;
class TImage;
class TLogoItem;
class TPageData;
class TPageItem;
class TCommentItem;
class TCrossSection;
class THeaderItem;

class TPageTemplate : public QScrollArea
{
    Q_OBJECT
public:
    TPageTemplate();
    ~TPageTemplate() override;

    void initCanvas();

    TPageItem *addImageItem();
    TCommentItem *addCommentItem();
    TCrossSection *addCrossSectionItem(int rows, int columns, bool createCells);
    THeaderItem *addHeaderItem();
    TLogoItem *addLogoItem();
    void setPageMode(TPageMode mode);

    TPageData *addPage(int after);
    void deletePage(int index);
    void clearCurrentPage();
    void deleteLastItem();
    void removeMarkedPages();
    void nextPage();
    void previousPage();
    void setCurrentPage(int index);
    void repaintCurrentPage();
    // Empties the page list, deleting pages and items (the loader then adds pages).
    void clearPages();
    // Gives every page the current list of all pages.
    void refreshAllPages();

    void setBackgroundColor(const QColor &c);
    void setBorderColor(const QColor &c);
    void setFontColor(const QColor &c);
    void setScoutColor(const QColor &c);
    void set2DColor(const QColor &c);
    void set3DColor(const QColor &c);
    void setFontSize(int size, double divisor);
    void setGridSize(int size);
    void setScoutDensity(int density);
    void setShow2D(bool on);
    void setShow3D(bool on);
    void setShowImageInfo(bool on);
    void setShowTeethNumbers(bool on);
    void setLogoImage(const QString &path);
    QPixmap logoPixmap() const;

    void setPageFormat(double widthRes, double heightRes, double pageWidth, double pageHeight, int dpi);
    void setPageSize(const QSizeF &millimetres);
    // Fills the image items of every page by their image type; before each page the image
    // list's thumbnails are reset (resetThumbnails may be empty).
    int autoPopulate(const CXml &document, const std::function<QString(const QString &)> &keyForType,
                     const std::function<void()> &resetThumbnails = {});
    int savePages(CXml &document, bool report);

    // Shares an item of a kind that every page shows: the other pages lose their items of that
    // kind, then it is appended to each of them.
    void shareItem(TPageItem *item);

    TImage *canvas() const { return m_canvas; }
    QList<TPageData *> &pages() { return m_pages; }
    TPageData *currentPageData() const;
    int currentPage() const { return m_currentPage; }
    QMenu *contextMenu() const { return m_menu; }

    int gridSize = 10;
    double aspect = 4800.0 / 6688.0;
    QColor backgroundColor, borderColor, fontColor, scoutColor, color2D, color3D;
    int contextMenuItem = -1;
    int fontSize = 10;
    bool show2D = true, show3D = true, showTeethNumbers = true, showImageInfo = true;
    int scoutDensity = 1;
    bool hasHeader = false, hasComment = false, hasFooter = false, hasLogo = false, hasCrossSection = false;
    TPageMode pageMode = pmNormal;
    double WIDTH_RES = 4800, HEIGHT_RES = 6688;
    int DPI = 300;
    double pageWidth = 2100, pageHeight = 2970;
    double zoom = 100;

Q_SIGNALS:
    void movingMiddle(TImage *img, int r);
    void resizedImage(int index, QRect rect, double zoom);
    void hideRectangle(int index);
    void newPageSignal(TPageTemplate *);
    void removedPageSignal(QList<int> index);

public Q_SLOTS:
    void mouseMovedReceived(QMouseEvent *e);
    void mouseReleaseReceived(QMouseEvent *e);
    void mousePressReceived(QMouseEvent *e);
    void mouseDoubleClickReceived(QMouseEvent *e);
    void menuSelected(QAction *action);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateGeometryFromViewport();
    void renumber();
    void updateButtonsOfEditor();

    QWidget *m_container = nullptr;
    QMenu *m_menu = nullptr;
    TImage *m_canvas = nullptr;
    int m_currentPage = 0;
    QList<TPageData *> m_pages;
};
