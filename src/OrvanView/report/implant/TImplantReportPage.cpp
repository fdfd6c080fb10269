#include "OrvanView/report/implant/TImplantReportPage.h"

TImplantReportPage::TImplantReportPage(QWidget *parent, Qt::WindowFlags flags) : TImage(parent, flags)
{
    // The picture is made when the caller sets the output resolution and paper size:
    // a picture at the initial 300 dots per inch would be thrown away unused.
    updateSize();
    resize(static_cast<int>(m_pixels.width()), static_cast<int>(m_pixels.height()));
}

TImplantReportPage::~TImplantReportPage() = default;

TImplantReportItem *TImplantReportPage::addItem(int kind)
{
    m_items.push_back(std::make_unique<TImplantReportItem>(kind));
    return m_items.back().get();
}

TImplantReportItem *TImplantReportPage::itemOfKind(int kind) const
{
    for (const auto &item : m_items) {
        if (item->kind == kind)
            return item.get();
    }
    return nullptr;
}

void TImplantReportPage::updateSize()
{
    m_pixels = QSizeF(m_paper.width() / 25.4 * m_dpi, m_paper.height() / 25.4 * m_dpi);
    const QRectF page(0, 0, m_pixels.width(), m_pixels.height());
    for (const auto &item : m_items)
        item->setPageRect(page);
}

void TImplantReportPage::resizeToPage()
{
    resizeCanvas(static_cast<int>(m_pixels.width()), static_cast<int>(m_pixels.height()));
}

void TImplantReportPage::setDpi(int dpi)
{
    m_dpi = dpi;
    updateSize();
    resizeToPage();
}

void TImplantReportPage::setSizeMM(double width, double height)
{
    m_paper = QSizeF(width, height);
    updateSize();
    resizeToPage();
}

void TImplantReportPage::drawItems()
{
    for (const auto &item : m_items)
        item->draw(*this);
}

void TImplantReportPage::releaseCanvas()
{
    delete bitmap;
    bitmap = nullptr;
}
