// The page item kinds besides the image item: the comment, the cross-section grid, and the
// header and logo shared by every page. This form keeps what the page canvas and the
// document need of them (type, rectangle, the grid's rows and columns, the logo's picture);
// their drawing of text, cells and patient data comes with their own work.
//
// Owned like every page item. GUI thread.
#pragma once

#include "OrvanView/report/pages/TPageItem.h"

#include <QPixmap>

class TCommentItem : public TPageItem
{
    Q_OBJECT
public:
    using TPageItem::TPageItem;
    void save(CXml &document, int pageIndex, const QString &key, bool report) const override;
};

class TCrossSection : public TPageItem
{
    Q_OBJECT
public:
    using TPageItem::TPageItem;
    void setGrid(int rows, int columns, bool createCells);
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int cellCount() const { return m_cells; }
    void clearContent() override;
    void save(CXml &document, int pageIndex, const QString &key, bool report) const override;
    void load(const CXml &document, int pageIndex, const QString &key, bool report) override;

private:
    int m_rows = 1;
    int m_columns = 1;
    int m_cells = 0;
};

class THeaderItem : public TPageItem
{
    Q_OBJECT
public:
    using TPageItem::TPageItem;
};

class TLogoItem : public TPageItem
{
    Q_OBJECT
public:
    using TPageItem::TPageItem;
    // Loads the picture of an image file; false (picture kept) when it does not load.
    bool loadLogo(const QString &path);
    QPixmap logo() const { return m_logo; }
    void draw(double scaleX, double scaleY, const QColor &border) override;

private:
    QPixmap m_logo;
};
