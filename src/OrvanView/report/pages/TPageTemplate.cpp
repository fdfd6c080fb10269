#include "OrvanView/report/pages/TPageTemplate.h"

#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"
#include "OrvanView/report/editor/TTemplateEditor.h"
#include "OrvanView/report/pages/TPageData.h"
#include "OrvanView/report/pages/TPageItem.h"
#include "OrvanView/report/pages/TPageItemKinds.h"
#include "browser/kit/TImage.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPen>
#include <QResizeEvent>
#include <QScrollBar>

#include "common/ModalDialogRunner.h"

namespace {

QWidget *MainWindowOf(QWidget *)
{
    // The editor's comment editor hangs on the main window; messages use the same parent.
    TTemplateEditor *editor = TTemplateEditor::Instance;
    return editor ? editor->window() : nullptr;
}

void MarkTemplateModified()
{
    if (TTemplateEditor *editor = TTemplateEditor::Instance) {
        editor->templateModified = true;
        editor->UpdateWindowTitle();
    }
}

} // namespace

TPageTemplate::TPageTemplate()
{
    auto *first = new TPageData(this, nullptr);
    backgroundColor = first->backgroundColor;
    borderColor = first->borderColor;
    fontColor = first->fontColor;
    scoutColor = first->scoutColor;
    color2D = first->color2D;
    color3D = first->color3D;
    fontSize = first->fontSize;
    m_canvas = new TImage();
    m_canvas->setObjectName(QStringLiteral("pageCanvas"));
    m_canvas->setStyleSheet(
        QStringLiteral("QWidget { background-color : black; color: white; }QPushButton { border-color: white; }"));
    m_container = new QWidget;
    auto *layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
    setWidget(m_container);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    first->canvas = m_canvas;
    m_pages << first;
    refreshAllPages();
    setAcceptDrops(true);
    m_menu = new QMenu(this);
    connect(m_canvas, &TImage::mouseMove, this, &TPageTemplate::mouseMovedReceived);
    connect(m_canvas, &TImage::mouseRelease, this, &TPageTemplate::mouseReleaseReceived);
    connect(m_canvas, &TImage::mousePress, this, &TPageTemplate::mousePressReceived);
    connect(m_canvas, &TImage::mouseDoubleClick, this, &TPageTemplate::mouseDoubleClickReceived);
    connect(m_menu, &QMenu::triggered, this, &TPageTemplate::menuSelected);
    QString sheet;
    if (LoadAdjustedStyleSheet(QStringLiteral("global_stylesheet.txt"), sheet))
        setStyleSheet(sheet);
}

TPageTemplate::~TPageTemplate()
{
    qDeleteAll(m_pages);
    m_pages.clear();
    // Items (shared ones too) are children of the template and go with it.
}

void TPageTemplate::initCanvas()
{
    if (parentWidget())
        parentWidget()->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 10%)"));
    const int h = qMax(1, height());
    m_canvas->setupCanvas(x(), y(), int(h * aspect), h);
    m_canvas->fillRect(0, 0, m_canvas->width(), m_canvas->height(), backgroundColor);
    m_canvas->drawRect(0, 0, m_canvas->width() - 1, m_canvas->height() - 1, QPen(Qt::white));
    m_canvas->update();
}

TPageData *TPageTemplate::currentPageData() const
{
    return m_currentPage >= 0 && m_currentPage < m_pages.size() ? m_pages[m_currentPage] : nullptr;
}

TPageItem *TPageTemplate::addImageItem()
{
    TPageData *page = currentPageData();
    TPageItem *item = page ? page->createImageItem(0, 0) : nullptr;
    repaintCurrentPage();
    return item;
}

TCommentItem *TPageTemplate::addCommentItem()
{
    TPageData *page = currentPageData();
    if (!page)
        return nullptr;
    TCommentItem *item = page->createCommentItem();
    hasComment = true;
    repaintCurrentPage();
    return item;
}

TCrossSection *TPageTemplate::addCrossSectionItem(int rows, int columns, bool createCells)
{
    TPageData *page = currentPageData();
    if (!page)
        return nullptr;
    TCrossSection *item = page->createCrossSectionItem(rows, columns, createCells);
    hasCrossSection = true;
    repaintCurrentPage();
    return item;
}

THeaderItem *TPageTemplate::addHeaderItem()
{
    TPageData *page = currentPageData();
    if (!page)
        return nullptr;
    if (hasHeader) {
        ShowQuestionDialog(
            QCoreApplication::translate("TPageTemplate",
                                        "Header already exists in this template. First remove existing header."),
            QCoreApplication::translate("TPageTemplate", "Error"), false, MainWindowOf(this));
        return nullptr;
    }
    THeaderItem *item = page->createHeaderItem();
    repaintCurrentPage();
    shareItem(item);
    hasHeader = true;
    return item;
}

TLogoItem *TPageTemplate::addLogoItem()
{
    TPageData *page = currentPageData();
    if (!page)
        return nullptr;
    if (hasLogo) {
        QMessageBox box(QMessageBox::Information, QCoreApplication::translate("TPageTemplate", "Error"),
                        QCoreApplication::translate("TPageTemplate",
                                                    "Logo already exists in this template. First remove existing logo."),
                        QMessageBox::Ok, MainWindowOf(this));
        RunModalDialog(box);
        return nullptr;
    }
    TLogoItem *item = page->createLogoItem();
    repaintCurrentPage();
    shareItem(item);
    hasLogo = true;
    return item;
}

void TPageTemplate::shareItem(TPageItem *item)
{
    const PageItemType type = item->type();
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i == m_currentPage)
            continue;
        QList<TPageItem *> &list = m_pages[i]->items;
        for (int k = list.size() - 1; k >= 0; --k)
            if (list[k]->type() == type && list[k] != item)
                list.removeAt(k);
        if (type == ptHeader || type == ptLogo)
            m_pages[i]->attachItem(item, true);
    }
}

void TPageTemplate::setPageMode(TPageMode mode)
{
    pageMode = mode;
    if (TPageData *page = currentPageData())
        page->pageMode = mode;
    m_canvas->setCursor(Qt::CrossCursor);
}

TPageData *TPageTemplate::addPage(int after)
{
    auto *page = new TPageData(this, m_canvas);
    page->gridSize = gridSize;
    page->aspect = aspect;
    page->WIDTH_RES = WIDTH_RES;
    page->HEIGHT_RES = HEIGHT_RES;
    page->DPI = DPI;
    page->WIDTH_MM = pageWidth;
    page->HEIGHT_MM = pageHeight;
    if (m_pages.size() > 0) {
        page->xScale = m_pages[0]->xScale;
        page->yScale = m_pages[0]->yScale;
    }
    if (after == -1 || after + 1 >= m_pages.size()) {
        m_pages.append(page);
        if (after == -1)
            m_currentPage = m_pages.size() - 1;
    } else {
        m_pages.insert(qMax(0, after + 1), page);
    }
    renumber();
    refreshAllPages();
    repaintCurrentPage();
    return page;
}

void TPageTemplate::deletePage(int index)
{
    if (index != -1 && index >= 0 && index < m_pages.size())
        m_currentPage = index;
    if (m_pages.size() > 1 && currentPageData()) {
        TPageData *page = m_pages.takeAt(m_currentPage);
        for (TPageItem *item : page->items)
            if (!item->isShared())
                item->clearContent();
        delete page;
        if (m_currentPage >= m_pages.size())
            m_currentPage = m_pages.size() - 1;
    }
    renumber();
    refreshAllPages();
    repaintCurrentPage();
}

void TPageTemplate::clearCurrentPage()
{
    TPageData *page = currentPageData();
    if (!page)
        return;
    while (!page->items.isEmpty()) {
        TPageItem *item = page->items.takeLast();
        if (item->isShared())
            for (TPageData *other : m_pages)
                other->items.removeAll(item);
        delete item;
        MarkTemplateModified();
    }
    repaintCurrentPage();
    hasHeader = hasComment = hasFooter = hasLogo = hasCrossSection = false;
    updateButtonsOfEditor();
}

void TPageTemplate::deleteLastItem()
{
    TPageData *page = currentPageData();
    if (!page || page->items.isEmpty())
        return;
    TPageItem *item = page->items.takeLast();
    repaintCurrentPage();
    MarkTemplateModified();
    switch (item->type()) {
    case ptHeader: hasHeader = false; break;
    case ptCrossSection: hasCrossSection = false; break;
    case ptComment: hasComment = false; break;
    case ptFooter: hasFooter = false; break;
    case ptLogo: hasLogo = false; break;
    default: break;
    }
    updateButtonsOfEditor();
}

void TPageTemplate::removeMarkedPages()
{
    int removed = 0;
    for (int i = m_pages.size() - 1; i >= 1; --i) {
        if (!m_pages[i]->markedForRemoval)
            continue;
        TPageData *page = m_pages.takeAt(i);
        page->items.clear(); // the items are not destroyed here
        delete page;
        ++removed;
    }
    if (removed > 0)
        m_currentPage = qMax(0, m_pages.size() - removed);
    if (m_currentPage >= m_pages.size())
        m_currentPage = m_pages.size() - 1;
    renumber();
    refreshAllPages();
}

void TPageTemplate::nextPage()
{
    int count = m_pages.size();
    TTemplateEditor *editor = TTemplateEditor::Instance;
    if (editor && editor->templateEditMode) {
        count = 0;
        for (TPageData *page : m_pages)
            if (!page->autoCreated)
                ++count;
    }
    if (m_currentPage < count - 1)
        ++m_currentPage;
    repaintCurrentPage();
}

void TPageTemplate::previousPage()
{
    if (m_currentPage > 0)
        --m_currentPage;
    repaintCurrentPage();
}

void TPageTemplate::setCurrentPage(int index)
{
    if (index >= 0 && index < m_pages.size())
        m_currentPage = index;
}

void TPageTemplate::repaintCurrentPage()
{
    if (TPageData *page = currentPageData())
        page->RepaintReportPage();
}

void TPageTemplate::clearPages()
{
    qDeleteAll(m_pages);
    m_pages.clear();
    // Shared items were children of the template; a new document brings its own.
    for (TPageItem *item : findChildren<TPageItem *>(QString(), Qt::FindDirectChildrenOnly))
        delete item;
    hasHeader = hasComment = hasFooter = hasLogo = hasCrossSection = false;
    m_currentPage = 0;
}

void TPageTemplate::refreshAllPages()
{
    for (TPageData *page : m_pages)
        page->allPages = m_pages;
}

void TPageTemplate::renumber()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->pageIndex = i;
}

void TPageTemplate::updateButtonsOfEditor()
{
    if (TTemplateEditor *editor = TTemplateEditor::Instance)
        editor->updateButtons(hasHeader, hasComment, hasFooter, hasLogo, hasCrossSection);
}

// --- setting propagation ---

#define PRAXOLITE_FOR_ITEMS(page, item) \
    for (TPageData * page : m_pages)    \
        for (TPageItem * item : page->items)

void TPageTemplate::setBackgroundColor(const QColor &c)
{
    backgroundColor = c;
    for (TPageData *page : m_pages) {
        page->backgroundColor = c;
        for (TPageItem *item : page->items)
            item->setBackgroundColor(c);
    }
    repaintCurrentPage();
}

void TPageTemplate::setBorderColor(const QColor &c)
{
    borderColor = c;
    for (TPageData *page : m_pages) {
        page->borderColor = c;
        for (TPageItem *item : page->items)
            item->setBorderColor(c);
    }
    repaintCurrentPage();
}

void TPageTemplate::setFontColor(const QColor &c)
{
    fontColor = c;
    for (TPageData *page : m_pages) {
        page->fontColor = c;
        for (TPageItem *item : page->items)
            item->setFontColor(c);
    }
    repaintCurrentPage();
}

void TPageTemplate::setScoutColor(const QColor &c)
{
    scoutColor = c;
    for (TPageData *page : m_pages) {
        page->scoutColor = c;
        for (TPageItem *item : page->items)
            item->setScoutColor(c);
    }
    repaintCurrentPage();
}

void TPageTemplate::set2DColor(const QColor &c)
{
    color2D = c;
    for (TPageData *page : m_pages)
        page->color2D = c;
    repaintCurrentPage();
}

void TPageTemplate::set3DColor(const QColor &c)
{
    color3D = c;
    for (TPageData *page : m_pages)
        page->color3D = c;
    repaintCurrentPage();
}

void TPageTemplate::setFontSize(int size, double divisor)
{
    fontSize = size;
    for (TPageData *page : m_pages) {
        page->fontSize = size;
        for (TPageItem *item : page->items)
            item->setFontSize(divisor != 0 ? size / divisor : size);
    }
    repaintCurrentPage();
}

void TPageTemplate::setGridSize(int size)
{
    if (size <= 0)
        return; // every repaint steps by the grid
    gridSize = size;
    for (TPageData *page : m_pages) {
        page->gridSize = size;
        for (TPageItem *item : page->items)
            item->setGridSize(size);
    }
    repaintCurrentPage();
}

void TPageTemplate::setScoutDensity(int density)
{
    scoutDensity = density;
    for (TPageData *page : m_pages) {
        page->scoutDensity = density;
        for (TPageItem *item : page->items)
            item->setScoutDensity(density);
    }
    repaintCurrentPage();
}

void TPageTemplate::setShow2D(bool on)
{
    show2D = on;
    PRAXOLITE_FOR_ITEMS(page, item) item->setShow2D(on);
}

void TPageTemplate::setShow3D(bool on)
{
    show3D = on;
    PRAXOLITE_FOR_ITEMS(page, item) item->setShow3D(on);
}

void TPageTemplate::setShowImageInfo(bool on)
{
    showImageInfo = on;
    PRAXOLITE_FOR_ITEMS(page, item) item->setShowImageInfo(on);
}

void TPageTemplate::setShowTeethNumbers(bool on)
{
    showTeethNumbers = on;
}

#undef PRAXOLITE_FOR_ITEMS

void TPageTemplate::setLogoImage(const QString &path)
{
    for (TPageData *page : m_pages) {
        for (TPageItem *item : page->items)
            if (auto *logo = qobject_cast<TLogoItem *>(item))
                logo->loadLogo(path);
        page->RepaintReportPage();
    }
    repaintCurrentPage();
}

QPixmap TPageTemplate::logoPixmap() const
{
    if (TPageData *page = currentPageData())
        for (TPageItem *item : page->items)
            if (auto *logo = qobject_cast<TLogoItem *>(item))
                return logo->logo();
    return QPixmap();
}

void TPageTemplate::setPageFormat(double widthRes, double heightRes, double width, double height, int dpi)
{
    if (!(widthRes > 0) || !(heightRes > 0))
        return; // the aspect divides by the height
    WIDTH_RES = widthRes;
    HEIGHT_RES = heightRes;
    DPI = dpi;
    pageWidth = width;
    pageHeight = height;
    aspect = widthRes / heightRes;
    for (TPageData *page : m_pages) {
        page->WIDTH_RES = widthRes;
        page->HEIGHT_RES = heightRes;
        page->DPI = dpi;
        page->WIDTH_MM = width;
        page->HEIGHT_MM = height;
        page->aspect = aspect;
        for (TPageItem *item : page->items)
            item->setPrintSize(QSize(int(widthRes), int(heightRes)));
    }
    updateGeometryFromViewport();
}

void TPageTemplate::setPageSize(const QSizeF &mm)
{
    pageWidth = mm.width() * 10;
    pageHeight = mm.height() * 10;
    for (TPageData *page : m_pages) {
        page->WIDTH_MM = pageWidth;
        page->HEIGHT_MM = pageHeight;
        for (TPageItem *item : page->items)
            item->setPageSizeMM(mm);
    }
}

int TPageTemplate::autoPopulate(const CXml &document, const std::function<QString(const QString &)> &keyForType,
                                const std::function<void()> &resetThumbnails)
{
    m_currentPage = 0;
    for (TPageData *page : m_pages) {
        if (resetThumbnails)
            resetThumbnails();
        for (TPageItem *item : page->items) {
            const QString type = item->contentType();
            if (type.isEmpty() || type == QLatin1String("CROSS_SECTION"))
                continue;
            const QString key = keyForType ? keyForType(type) : QString();
            if (!key.isEmpty())
                item->loadImage(document, key);
        }
        page->RepaintReportPage();
    }
    repaintCurrentPage();
    return m_pages.size();
}

int TPageTemplate::savePages(CXml &document, bool report)
{
    int written = 0;
    for (TPageData *page : m_pages) {
        page->pageIndex = written;
        if (page->savePage(document, report))
            ++written;
    }
    return written;
}

void TPageTemplate::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateGeometryFromViewport();
}

void TPageTemplate::updateGeometryFromViewport()
{
    const double h = zoom / 100.0 * (viewport()->height() - 10);
    const double w = h * aspect;
    // A page taller than any screen would make a canvas no machine can hold.
    const int hi = qBound(1, int(h), 20000), wi = qBound(1, int(w), 20000);
    m_container->setFixedSize(wi, hi);
    const double x = wi / pageWidth, y = hi / pageHeight;
    if (gridSize > 0 && x > 0) {
        for (TPageData *page : m_pages) {
            page->xScale = x;
            page->yScale = y;
            if (page->gridSize * x > 0)
                for (TPageItem *item : page->items)
                    item->setScale(x, y);
        }
    }
    m_canvas->resizeCanvas(wi, hi);
    repaintCurrentPage();
}

// Mouse input and the context menu come with the page's mouse handling; until then the page
// takes no action on them.
void TPageTemplate::mouseMovedReceived(QMouseEvent *) {}
void TPageTemplate::mouseReleaseReceived(QMouseEvent *) {}
void TPageTemplate::mousePressReceived(QMouseEvent *) {}
void TPageTemplate::mouseDoubleClickReceived(QMouseEvent *) {}
void TPageTemplate::menuSelected(QAction *) {}
