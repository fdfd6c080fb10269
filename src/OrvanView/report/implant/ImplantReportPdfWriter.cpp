#include "OrvanView/report/implant/ImplantReportPdfWriter.h"

#include "OrvanView/report/implant/TImplantReportPage.h"

#include <QImage>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>

ImplantReportPdfWriter::ImplantReportPdfWriter(QPrinter &printer) : m_printer(printer) {}

ImplantReportPdfWriter::~ImplantReportPdfWriter()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool ImplantReportPdfWriter::begin(const QString &path)
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setResolution(kDpi);
    m_printer.setPageSize(QPageSize(QSizeF(kWidthMM, kHeightMM), QPageSize::Millimeter));
    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setFullPage(true);
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_printer.setOutputFileName(path);
    m_pages = 0;
    return m_painter.begin(&m_printer);
}

void ImplantReportPdfWriter::addPage(const QImage &picture, const TImplantReportPage *texts)
{
    if (m_pages++ > 0)
        m_printer.newPage();
    m_painter.drawImage(0, 0, picture);
    if (!texts)
        return;
    // The texts in their item's font at the picture's pixel size, fully transparent.
    const double canvasDpi = texts->canvas() ? texts->canvas()->logicalDpiY() : 96.0;
    m_painter.save();
    m_painter.setPen(QColor(0, 0, 0, 0));
    for (const auto &item : texts->items()) {
        if (item->text.isEmpty())
            continue;
        QFont font = ImplantReportFont(0, item->bold);
        font.setPixelSize(std::max(1, qRound(item->fontSize * canvasDpi / 72.0)));
        m_painter.setFont(font);
        m_painter.drawText(item->rect.translated(5, 0), item->alignment, item->text);
    }
    m_painter.restore();
}

bool ImplantReportPdfWriter::end()
{
    return m_painter.end();
}
