// The template editor's construction, title and page counter, and its page and item
// commands.
#include "OrvanView/report/editor/TTemplateEditor.h"

#include "OrvanView/report/editor/ReportSettingsForm.h"
#include "OrvanView/report/images/TImageList.h"
#include "OrvanView/report/pages/TPageData.h"
#include "OrvanView/report/pages/TPageItem.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "common/CXml.h"
#include "common/UserDataFolder.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

TTemplateEditor *TTemplateEditor::Instance = nullptr;

TTemplateEditor::TTemplateEditor(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // The editor's own form: nested layouts down to "mainLowerLayout", which holds the
    // splitter.
    setObjectName(QStringLiteral("Form"));
    resize(1595, 922);
    auto *grid2 = new QGridLayout(this);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid2->addLayout(grid, 0, 0);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    grid->addWidget(widget, 0, 0);
    auto *vertical2 = new QVBoxLayout(widget);
    vertical2->setObjectName(QStringLiteral("verticalLayout_2"));
    vertical2->setContentsMargins(0, 0, 0, 0);
    auto *vertical = new QVBoxLayout;
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setContentsMargins(0, vertical->contentsMargins().top(), vertical->contentsMargins().right(),
                                 vertical->contentsMargins().bottom());
    vertical2->addLayout(vertical);
    auto *content = new QWidget(widget);
    content->setObjectName(QStringLiteral("contentWidget"));
    vertical->addWidget(content);
    auto *grid4 = new QGridLayout(content);
    grid4->setObjectName(QStringLiteral("gridLayout_4"));
    grid4->setHorizontalSpacing(0);
    auto *mainLower = new QGridLayout;
    mainLower->setObjectName(QStringLiteral("mainLowerLayout"));
    mainLower->setContentsMargins(mainLower->contentsMargins().left(), 3, mainLower->contentsMargins().right(),
                                  mainLower->contentsMargins().bottom());
    grid4->addLayout(mainLower, 0, 0);
    m_mainLowerHost = content;

    reportPath = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    m_settingsDialog = new QDialog(this);
    buildSettingsDialog();
    // The printer object and its list belong to printing; the editor starts without one.
}

TTemplateEditor::~TTemplateEditor()
{
    if (Instance == this)
        Instance = nullptr;
    // The viewer report's document belongs to the viewer; only an own one is released.
    m_ownedDocument.reset();
    delete m_pages;
}

TImageList *TTemplateEditor::imageList() const
{
    return m_imageList.data();
}

QString TTemplateEditor::TemplatesFolder()
{
    return GetUserDataFolder() + QStringLiteral("templates/");
}

void TTemplateEditor::setupEditor(TImageList *imageList)
{
    m_imageList = imageList;
    m_splitter = new QSplitter(this);
    m_splitter->setChildrenCollapsible(false);
    m_pages = new TPageTemplate;
    m_container = new QWidget;
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(m_pages);
    if (auto *mainLower = findChild<QGridLayout *>(QStringLiteral("mainLowerLayout")))
        mainLower->addWidget(m_splitter, 0, 0);
    UpdateWindowTitle();
    connect(m_splitter, &QSplitter::splitterMoved, this, &TTemplateEditor::splitterMovedSlot);
    m_pages->initCanvas();
    m_splitter->addWidget(m_container);
}

void TTemplateEditor::setSplitterSizes()
{
    if (m_splitter)
        m_splitter->setSizes({800, 2000});
}

void TTemplateEditor::setToolbarControls(QLabel *pageLabel, QComboBox *templateList)
{
    m_pageLabel = pageLabel;
    m_templateList = templateList;
}

QString TTemplateEditor::currentTemplateName() const
{
    return m_templateList ? m_templateList->currentText() : QString();
}

void TTemplateEditor::UpdateWindowTitle()
{
    QString title = tr("ReportEditor") + QLatin1Char(' ') + QFileInfo(reportPath).completeBaseName();
    if (templateEditMode)
        title += tr(" - template edit mode");
    if (reportModified)
        title += tr(" [report modified]");
    if (templateModified)
        title += tr(" [template modified]");
    if (parentWidget())
        parentWidget()->setWindowTitle(title);
    else
        setWindowTitle(title);
}

void TTemplateEditor::UpdatePageCount()
{
    if (!m_pages)
        return;
    const QList<TPageData *> &pages = m_pages->pages();
    int count = pages.size();
    if (templateEditMode) {
        count = 0;
        for (int i = 0; i < pages.size(); ++i) {
            pages[i]->pageIndex = i;
            if (!pages[i]->autoCreated)
                ++count;
        }
    }
    if (m_pageLabel)
        m_pageLabel->setText(QStringLiteral("%1/%2").arg(m_pages->currentPage() + 1).arg(count));
}

void TTemplateEditor::pagesChanged()
{
    if (!m_pages)
        return;
    m_pages->removeMarkedPages();
    UpdatePageCount();
}

void TTemplateEditor::relinkStackItems()
{
    // Cross-section grids link to each other once they show images; a grid without cells
    // has nothing to link.
}

void TTemplateEditor::removeImageFromPages(TListItem *item)
{
    if (!m_pages || !item)
        return;
    for (TPageData *page : m_pages->pages())
        for (TPageItem *pageItem : page->items)
            if (pageItem->imageKey() == item->key)
                pageItem->clearContent();
}

void TTemplateEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_pages && m_pages->pageMode != pmNormal && m_pages->pageMode != pmDrawing)
        m_pages->setPageMode(pmNormal);
    QWidget::keyPressEvent(event);
}

// --- page and item commands ---

void TTemplateEditor::repaintCurrentPage()
{
    if (m_pages)
        m_pages->repaintCurrentPage();
}

void TTemplateEditor::repaintAllPages()
{
    repaintCurrentPage();
}

double TTemplateEditor::getPixelsFromMM(TImage *img, double mm)
{
    return m_pages && !m_pages->pages().isEmpty() ? m_pages->pages().first()->pixelsFromMM(img, mm) : -1;
}

double TTemplateEditor::getMMFromPixels(TImage *img, double pixels)
{
    return m_pages && !m_pages->pages().isEmpty() ? m_pages->pages().first()->mmFromPixels(img, pixels) : -1;
}

int TTemplateEditor::getNumberOfPages()
{
    return m_pages ? m_pages->pages().size() - 1 : -1;
}

int TTemplateEditor::getCurrentPageNumber()
{
    return m_pages ? m_pages->currentPage() : 0;
}

TPageMode TTemplateEditor::getCurrentPageMode()
{
    TPageData *page = m_pages ? m_pages->currentPageData() : nullptr;
    return page ? page->pageMode : pmNormal;
}

void TTemplateEditor::updateButtons(bool, bool, bool, bool, bool)
{}

void TTemplateEditor::loadReportBtnPressed()
{}

void TTemplateEditor::splitterMovedSlot(int, int)
{}

void TTemplateEditor::imageBtnPressed()
{
    if (m_pages)
        m_pages->addImageItem();
}

void TTemplateEditor::commentBtnPressed()
{
    if (m_pages)
        m_pages->addCommentItem();
}

void TTemplateEditor::headerBtnPressed()
{
    if (m_pages)
        m_pages->addHeaderItem();
}

void TTemplateEditor::csBtnPressed()
{
    if (m_pages)
        m_pages->addCrossSectionItem(-1, -1, true);
}

void TTemplateEditor::logoBtnPressed()
{
    if (m_pages)
        m_pages->addLogoItem();
}

void TTemplateEditor::deleteLastBtnPressed()
{
    if (m_pages)
        m_pages->deleteLastItem();
}

void TTemplateEditor::clearBtnPressed()
{
    if (m_pages)
        m_pages->clearCurrentPage();
}

void TTemplateEditor::deletedItem(PageItemType type)
{
    if (!templateEditMode || !m_pages)
        return;
    switch (type) {
    case ptHeader: m_pages->hasHeader = false; break;
    case ptCrossSection: m_pages->hasCrossSection = false; break;
    case ptComment: m_pages->hasComment = false; break;
    case ptLogo: m_pages->hasLogo = false; break;
    default: break;
    }
}

void TTemplateEditor::nextPageBtnPressed()
{
    if (!m_pages)
        return;
    m_pages->nextPage();
    UpdatePageCount();
}

void TTemplateEditor::prevPageBtnPressed()
{
    if (!m_pages)
        return;
    m_pages->previousPage();
    UpdatePageCount();
}

TPageData *TTemplateEditor::newPageBtnPressed(int page)
{
    if (!m_pages)
        return nullptr;
    TPageData *added = m_pages->addPage(page);
    newPageSlot(added);
    if (page == -1)
        settingsPageIndex = m_pages->pages().size() - 1;
    if (templateEditMode)
        templateModified = true;
    else
        reportModified = true;
    UpdatePageCount();
    UpdateWindowTitle();
    m_pages->repaintCurrentPage();
    return added;
}

void TTemplateEditor::newPageSlot(TPageData *newPage)
{
    if (!m_pages || !newPage || m_pages->pages().isEmpty())
        return;
    const TPageData *first = m_pages->pages().first();
    if (first == newPage)
        return;
    newPage->gridSize = first->gridSize;
    newPage->backgroundColor = first->backgroundColor;
    newPage->borderColor = first->borderColor;
    newPage->fontColor = first->fontColor;
    newPage->scoutColor = first->scoutColor;
    newPage->color2D = first->color2D;
    newPage->color3D = first->color3D;
    newPage->fontSize = first->fontSize;
    newPage->scoutDensity = m_pages->scoutDensity;
    newPage->WIDTH_RES = first->WIDTH_RES;
    newPage->HEIGHT_RES = first->HEIGHT_RES;
    newPage->DPI = first->DPI;
    newPage->WIDTH_MM = first->WIDTH_MM;
    newPage->HEIGHT_MM = first->HEIGHT_MM;
    newPage->aspect = first->aspect;
    for (PageItemType shared : {ptHeader, ptLogo})
        for (TPageItem *item : first->items)
            if (item->type() == shared) {
                newPage->attachItem(item, true);
                break;
            }
}

void TTemplateEditor::delPageBtnPressed()
{
    if (!m_pages)
        return;
    m_pages->deletePage(-1);
    templateModified = true;
    UpdatePageCount();
    UpdateWindowTitle();
}
