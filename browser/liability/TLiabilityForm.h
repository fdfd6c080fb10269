// The liability release form: one page laid out as rectangles in percent of the page
// (TLiabilityFormItem), drawn onto an off-screen canvas page (TLiabilityFormPage) and
// printed as one raster image per PDF page (180 dpi, A4: 1488 x 2104 pixels).
//
// The legal text comes from "<resources>/orvan5-opener/liability_<code>.txt" (Latin-1,
// up to the first NUL), the code taken from the current opener language of
// "languages.ini" in the data folder, English when that file is missing. Its
// placeholders "_DOCTOR_", "_PATIENT_", "_PROJECT_" and "_DATE_" receive the texts given
// to setTexts, escaped for rich text (a name holding "<b>" shows as text).
//
// printToFile writes the PDF to a private temporary file beside the target and puts it in
// place only when complete; a target that cannot be replaced is offered again (Retry) or
// given up (Cancel, the temporary file removed). GUI thread only.
#pragma once

#include "browser/kit/TImage.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRectF>

class QPrinter;
class TLiabilityFormPage;

class TLiabilityFormItem : public QObject
{
    Q_OBJECT
public:
    TLiabilityFormItem();

    // Stores the percent rectangle and derives the pixel rectangle from the page's.
    void setRect(const QRectF &percent, const QRectF &pageRect);
    void setText(const QString &html) { m_html = html; }
    // A deep copy; a null pixmap is ignored.
    void setPixmap(const QPixmap &pixmap);
    void setBackground(const QColor &colour) { m_background = colour; }
    void setFontSize(TLiabilityFormPage *page, double points);
    void paint(TLiabilityFormPage *page) const;

    QRectF percentRect() const { return m_percentRect; }
    QRectF pixelRect() const { return m_pixelRect; }
    QString html() const { return m_html; }

private:
    QRectF m_percentRect;
    QRectF m_pixelRect;
    QString m_html;
    QPixmap m_pixmap;
    double m_fontSize = 0;
    QColor m_background = QColor(79, 128, 189);
};

class TLiabilityFormPage : public TImage
{
    Q_OBJECT
public:
    explicit TLiabilityFormPage(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TLiabilityFormPage() override;

    TLiabilityFormItem *addItem();
    void setResolution(int dpi);
    void setPageSize(double widthMm, double heightMm);
    void layoutItems();
    void paintItems();

    QSizeF pageSizePx() const { return m_pageSizePx; }
    const QList<TLiabilityFormItem *> &items() const { return m_items; }

private:
    void resizeToPage();

    QList<TLiabilityFormItem *> m_items;
    int m_resolution = 300;
    QSizeF m_pageSizeMm = QSizeF(200.0, 250.0);
    QSizeF m_pageSizePx;
};

class TLiabilityForm : public QObject
{
    Q_OBJECT
public:
    TLiabilityForm();
    ~TLiabilityForm() override;

    void setPaper(int resolution, double widthMm, double heightMm);
    void setTexts(const QString &outputPath, const QString &doctor, const QString &patient, const QString &project,
                  const QString &date);
    // The folder of "languages.ini"; the per-user data folder unless set.
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }
    void buildPages();
    // True when the PDF is at the output path; failures are reported in message boxes.
    bool printToFile();

    const QList<TLiabilityFormPage *> &pages() const { return m_pages; }

private:
    QString liabilityTextPath() const;
    bool replaceTarget(const QString &written);

    QList<TLiabilityFormPage *> m_pages;
    QPrinter *m_printer = nullptr;
    QString m_outputPath;
    QString m_doctor;
    QString m_patient;
    QString m_project;
    QString m_date;
    QString m_dataFolder;
};
