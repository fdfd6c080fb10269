// The page writer and loader: the page keys under "PAGE_<n>::", the items as numbered
// subtrees and the shared header and logo once at the root.
#include "OrvanView/report/document/ReportDocument.h"
#include "OrvanView/report/editor/TTemplateEditor.h"
#include "OrvanView/report/pages/TPageData.h"
#include "OrvanView/report/pages/TPageItem.h"
#include "OrvanView/report/pages/TPageItemKinds.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "common/CXml.h"

#include <QApplication>
#include <QCursor>

#include <cmath>

using report_document::PageSettings;

bool TPageData::savePage(CXml &document, bool report)
{
    if (autoCreated && !report)
        return false; // a template keeps only the pages the user made
    PageSettings s;
    s.widthMM = WIDTH_MM;
    s.heightMM = HEIGHT_MM;
    s.widthRes = WIDTH_RES;
    s.heightRes = HEIGHT_RES;
    s.dpi = DPI;
    s.defaultCrossRows = defaultCrossRows;
    s.defaultCrossCols = defaultCrossColumns;
    s.autoCreated = autoCreated;
    s.background = backgroundColor;
    s.border = borderColor;
    s.font = fontColor;
    s.scout = scoutColor;
    s.color2D = color2D;
    s.color3D = color3D;
    s.fontSize = fontSize;
    s.gridSize = gridSize;
    s.scoutDensity = scoutDensity;
    if (m_owner) {
        s.showImageInfo = m_owner->showImageInfo;
        s.show2D = m_owner->show2D;
        s.show3D = m_owner->show3D;
        s.showTeethNumbers = m_owner->showTeethNumbers;
    }
    if (TTemplateEditor *editor = TTemplateEditor::Instance)
        editor->fillStoredPageChoices(s);
    const QString prefix = report_document::PagePrefix(pageIndex);
    report_document::WritePageSettings(document, prefix, s);

    int i = 0;
    bool wroteHeader = false;
    for (TPageItem *item : items) {
        if (item->isDeleted())
            continue;
        if (item->type() == ptHeader || item->type() == ptLogo) {
            if (pageIndex == 0) {
                item->save(document, -1, item->type() == ptHeader ? QStringLiteral("HEADER") : QStringLiteral("LOGO"),
                           report);
                wroteHeader = wroteHeader || item->type() == ptHeader;
            }
            continue;
        }
        if (item->isShared())
            continue; // a footer
        item->save(document, pageIndex, QStringLiteral("ITEM_%1").arg(i), report);
        ++i;
    }
    document.SetInt(prefix + QStringLiteral("ITEM_COUNT"), i);
    document.SetInt(prefix + QStringLiteral("SHOW_HEADER"), wroteHeader ? 1 : 0);
    return true;
}

int TPageData::loadPage(const CXml &document, bool report, int sourceIndex)
{
    const int n = sourceIndex >= 0 ? sourceIndex : pageIndex;
    const QString prefix = report_document::PagePrefix(n);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    items.clear();
    TTemplateEditor *editor = TTemplateEditor::Instance;

    PageSettings s;
    s.defaultCrossRows = defaultCrossRows;
    s.defaultCrossCols = defaultCrossColumns;
    s.fontSize = fontSize;
    s.gridSize = gridSize;
    report_document::ReadPageSettings(document, prefix, s);

    int answer = 0;
    if (editor && !editor->templatePath.isEmpty() && m_owner &&
        (std::lround(s.widthMM) != std::lround(m_owner->pageWidth) ||
         std::lround(s.heightMM) != std::lround(m_owner->pageHeight)))
        answer = 1;

    WIDTH_MM = s.widthMM;
    HEIGHT_MM = s.heightMM;
    WIDTH_RES = s.widthRes;
    HEIGHT_RES = s.heightRes;
    DPI = s.dpi;
    defaultCrossRows = s.defaultCrossRows;
    defaultCrossColumns = s.defaultCrossCols;
    if (m_owner) {
        m_owner->setPageFormat(s.widthRes, s.heightRes, s.widthMM, s.heightMM, s.dpi);
        m_owner->setPageSize(QSizeF(s.widthMM / 10, s.heightMM / 10));
        m_owner->repaintCurrentPage();
    }
    if (editor)
        editor->applyStoredPageChoices(s);

    gridSize = s.gridSize;
    fontSize = s.fontSize;
    backgroundColor = s.background;
    borderColor = s.border;
    fontColor = s.font;
    scoutColor = s.scout;
    color2D = s.color2D;
    color3D = s.color3D;
    scoutDensity = s.scoutDensity;
    if (m_owner) {
        m_owner->showImageInfo = s.showImageInfo;
        m_owner->show2D = s.show2D;
        m_owner->show3D = s.show3D;
        m_owner->showTeethNumbers = s.showTeethNumbers;
    }
    if (editor)
        editor->applyLibrarySwitches(s.show2DLibrary, s.show3DLibrary);
    autoCreated = s.autoCreated;

    for (int i : report_document::StoredItems(document, prefix)) {
        const QString key = QStringLiteral("ITEM_%1").arg(i);
        QString type;
        document.GetString(prefix + key + QStringLiteral("::TYPE"), type);
        TPageItem *item = nullptr;
        if (type == QLatin1String("COMMENT"))
            item = createCommentItem();
        else if (type == QLatin1String("CROSS_SECTION"))
            item = createCrossSectionItem(1, 1, false);
        else
            item = createImageItem(WIDTH_MM, HEIGHT_MM);
        item->load(document, n, key, report);
        if (m_owner && item->type() == ptComment)
            m_owner->hasComment = true;
        if (m_owner && item->type() == ptCrossSection)
            m_owner->hasCrossSection = true;
    }

    if (pageIndex == 0) {
        if (document.TagExists("HEADER")) {
            THeaderItem *header = createHeaderItem();
            header->load(document, -1, QStringLiteral("HEADER"), report);
            if (m_owner)
                m_owner->hasHeader = true;
        }
        if (document.TagExists("LOGO")) {
            TLogoItem *logo = createLogoItem();
            logo->load(document, -1, QStringLiteral("LOGO"), report);
            if (m_owner)
                m_owner->hasLogo = true;
        }
    } else if (!allPages.isEmpty() && allPages.first() != this) {
        const QList<TPageItem *> &first = allPages.first()->items;
        for (PageItemType shared : {ptHeader, ptLogo})
            for (TPageItem *item : first)
                if (item->type() == shared) {
                    attachItem(item, true);
                    break;
                }
    }

    if (m_owner) {
        m_owner->setFontColor(fontColor);
        m_owner->setBorderColor(borderColor);
        m_owner->setBackgroundColor(backgroundColor);
        m_owner->setScoutColor(scoutColor);
        m_owner->set2DColor(color2D);
        m_owner->set3DColor(color3D);
        m_owner->setFontSize(fontSize, 1);
        m_owner->setGridSize(gridSize);
        m_owner->setScoutDensity(scoutDensity);
    }
    if (editor)
        editor->applyObjectColours(color2D, color3D);

    // Whole millimetres.
    WIDTH_MM = 10 * std::trunc(WIDTH_MM / 10);
    HEIGHT_MM = 10 * std::trunc(HEIGHT_MM / 10);
    for (TPageItem *item : items)
        item->setPageSizeMM(QSizeF(WIDTH_MM / 10, HEIGHT_MM / 10));

    QApplication::restoreOverrideCursor();
    if (editor) {
        editor->recalculatePageSizesToInch();
        editor->reportModified = false;
    }
    return answer;
}
