// TImplantReportPage: one page of the implant report, a canvas with a paper size and a
// resolution holding the page's items (owned, drawn in creation order, later over earlier).
// The canvas picture is made by setDpi / setSizeMM (each replaces it by a new blank one)
// and dropped by releaseCanvas, so that a report of many pages holds one page picture at a
// time. GUI thread only.
#pragma once

#include "OrvanView/report/implant/TImplantReportItem.h"
#include "browser/kit/TImage.h"

#include <QSizeF>

#include <memory>
#include <vector>

class TImplantReportPage : public TImage
{
    Q_OBJECT
public:
    explicit TImplantReportPage(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TImplantReportPage() override;

    TImplantReportItem *addItem(int kind);
    // The first item of that kind, or null.
    TImplantReportItem *itemOfKind(int kind) const;
    const std::vector<std::unique_ptr<TImplantReportItem>> &items() const { return m_items; }

    // Page size in pixels = paper size / 25.4 x resolution; every item's rectangle follows.
    void updateSize();
    void setDpi(int dpi);
    void setSizeMM(double width, double height);
    void drawItems();
    // Frees the canvas picture (the page keeps its items and sizes).
    void releaseCanvas();

    int dpi() const { return m_dpi; }
    QSizeF paperSize() const { return m_paper; }
    QSizeF pixelSize() const { return m_pixels; }

private:
    void resizeToPage();

    std::vector<std::unique_ptr<TImplantReportItem>> m_items;
    int m_dpi = 300;
    QSizeF m_paper{200, 250};
    QSizeF m_pixels;
};
