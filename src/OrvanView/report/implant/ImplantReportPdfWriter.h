// Writes page pictures into a PDF: each page is one picture drawn at the page origin at
// the printer's resolution (180 dots per inch on 297 x 210 mm: 2104 x 1488 pixels), with
// the page's texts laid invisibly over it at the same places, so that the PDF can be
// searched. GUI thread only.
#pragma once

#include <QPainter>
#include <QString>

class QImage;
class QPrinter;
class TImplantReportPage;

class ImplantReportPdfWriter
{
public:
    static constexpr int kDpi = 180;
    static constexpr double kWidthMM = 297;
    static constexpr double kHeightMM = 210;

    explicit ImplantReportPdfWriter(QPrinter &printer);
    ~ImplantReportPdfWriter();

    // Sets the printer to PDF output into the file and opens the painter; false when it
    // cannot be opened.
    bool begin(const QString &path);
    // A new PDF page (after the first) holding the picture; the texts of the page's items
    // when a page is given (while its canvas, the picture's source, still exists).
    void addPage(const QImage &picture, const TImplantReportPage *texts);
    bool end();

private:
    QPrinter &m_printer;
    QPainter m_painter;
    int m_pages = 0;
};
