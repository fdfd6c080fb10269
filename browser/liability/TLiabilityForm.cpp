#include "browser/liability/TLiabilityForm.h"

#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
namespace liability_detail {

constexpr int kPrintAttempts = 10;

// The whole file as Latin-1 up to the first NUL byte; false when it cannot be read.
bool ReadLatin1(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    text = QString::fromLatin1(bytes);
    return true;
}

QString ResourceFile(const QString &relative)
{
    return ResourcesFolder() + relative;
}

bool ShowCritical(const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Critical, TLiabilityForm::tr("Implant Report Error"), text, buttons);
    return RunModalDialog(box) == QMessageBox::Ok;
}

} // namespace liability_detail
} // namespace

using namespace liability_detail;

TLiabilityFormItem::TLiabilityFormItem() = default;

void TLiabilityFormItem::setRect(const QRectF &percent, const QRectF &pageRect)
{
    m_percentRect = percent;
    m_pixelRect = QRectF(pageRect.width() * percent.x() / 100.0, pageRect.height() * percent.y() / 100.0,
                         pageRect.width() * percent.width() / 100.0, pageRect.height() * percent.height() / 100.0);
}

void TLiabilityFormItem::setPixmap(const QPixmap &pixmap)
{
    if (!pixmap.isNull())
        m_pixmap = pixmap.copy();
}

void TLiabilityFormItem::setFontSize(TLiabilityFormPage *page, double points)
{
    m_fontSize = points;
    QFont font;
    font.setPointSizeF(points);
    page->setFont(font);
}

void TLiabilityFormItem::paint(TLiabilityFormPage *page) const
{
    page->fillRect(m_pixelRect, m_background);
    if (m_html.isEmpty()) {
        if (m_pixmap.isNull())
            return;
        const QPixmap scaled = m_pixmap.scaled(int(m_pixelRect.width()), int(m_pixelRect.height()),
                                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int x = int(m_pixelRect.x() + m_pixelRect.width() * 0.5 - scaled.width() / 2);
        const int y = int(m_pixelRect.y() + m_pixelRect.height() * 0.5 - scaled.height() / 2);
        page->drawPixmap(x, y, scaled);
        return;
    }
    QFont font;
    if (m_fontSize > 0)
        font.setPointSizeF(m_fontSize);
    page->setFont(font);
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(m_html);
    document.setPageSize(m_pixelRect.size());
    page->drawTextDocument(&document, m_pixelRect, 1.0);
}

TLiabilityFormPage::TLiabilityFormPage(QWidget *parent, Qt::WindowFlags flags) : TImage(parent, flags)
{
    layoutItems();
    setupCanvas(0, 0, int(m_pageSizePx.width()), int(m_pageSizePx.height()));
}

TLiabilityFormPage::~TLiabilityFormPage()
{
    qDeleteAll(m_items);
}

TLiabilityFormItem *TLiabilityFormPage::addItem()
{
    auto *item = new TLiabilityFormItem;
    m_items.append(item);
    return item;
}

void TLiabilityFormPage::setResolution(int dpi)
{
    m_resolution = dpi;
    resizeToPage();
}

void TLiabilityFormPage::setPageSize(double widthMm, double heightMm)
{
    m_pageSizeMm = QSizeF(widthMm, heightMm);
    resizeToPage();
}

void TLiabilityFormPage::resizeToPage()
{
    layoutItems();
    resizeCanvas(int(m_pageSizePx.width()), int(m_pageSizePx.height()));
}

void TLiabilityFormPage::layoutItems()
{
    m_pageSizePx = QSizeF(m_pageSizeMm.width() / 25.4 * m_resolution, m_pageSizeMm.height() / 25.4 * m_resolution);
    const QRectF page(QPointF(0, 0), m_pageSizePx);
    for (TLiabilityFormItem *item : qAsConst(m_items))
        item->setRect(item->percentRect(), page);
}

void TLiabilityFormPage::paintItems()
{
    for (TLiabilityFormItem *item : qAsConst(m_items))
        item->paint(this);
}

TLiabilityForm::TLiabilityForm() : m_printer(new QPrinter(QPrinter::HighResolution)), m_dataFolder(GetUserDataFolder())
{}

TLiabilityForm::~TLiabilityForm()
{
    delete m_printer;
    qDeleteAll(m_pages);
}

void TLiabilityForm::setPaper(int resolution, double widthMm, double heightMm)
{
    m_printer->setResolution(resolution);
    m_printer->setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter));
}

void TLiabilityForm::setTexts(const QString &outputPath, const QString &doctor, const QString &patient,
                              const QString &project, const QString &date)
{
    m_outputPath = outputPath;
    m_doctor = doctor;
    m_patient = patient;
    m_project = project;
    m_date = date;
}

QString TLiabilityForm::liabilityTextPath() const
{
    const QString iniPath =
        m_dataFolder.isEmpty() ? QStringLiteral("languages.ini") : m_dataFolder + QStringLiteral("languages.ini");
    QSettings languages(iniPath, QSettings::IniFormat);
    const int index = languages.value(QStringLiteral("Languages/CurrentIndex"), 0).toInt();
    const QStringList files =
        languages.value(QStringLiteral("Languages/FilesOpener"), QStringList{QStringLiteral("orvanopen_en.qm")})
            .toStringList();
    QString code = QStringLiteral("en");
    if (index >= 0 && index < files.size()) {
        const QString &entry = files.at(index);
        const int underscore = entry.indexOf(QLatin1Char('_'));
        code = underscore >= 0 ? entry.mid(underscore + 1, 2) : entry.left(2);
    }
    const QString localised = ResourceFile(QStringLiteral("orvan5-opener/liability_%1.txt").arg(code));
    if (QFileInfo::exists(localised))
        return localised;
    return ResourceFile(QStringLiteral("orvan5-opener/liability_en.txt"));
}

void TLiabilityForm::buildPages()
{
    qDeleteAll(m_pages);
    m_pages.clear();
    auto *page = new TLiabilityFormPage;
    m_pages.append(page);
    const QRectF pageRect(QPointF(0, 0), page->pageSizePx());
    const auto item = [&](const QRectF &percent) {
        TLiabilityFormItem *made = page->addItem();
        made->setRect(percent, pageRect);
        made->setBackground(Qt::white);
        return made;
    };
    TLiabilityFormItem *top = item(QRectF(12, 7, 78, 10));
    top->setPixmap(QPixmap(ResourceFile(QStringLiteral("opener/liabilityTop.png"))));
    TLiabilityFormItem *bottom = item(QRectF(12, 76, 78, 8));
    bottom->setPixmap(QPixmap(ResourceFile(QStringLiteral("opener/liabilityBottom.png"))));
    TLiabilityFormItem *heading = item(QRectF(12, 17, 78, 3));
    heading->setFontSize(page, 21);
    const QString trademark = tr("Praxolite%1 Procedure Liability Release Form").arg(QChar(0x2122));
    heading->setText(QStringLiteral("<p align=\"center\"><b>") + trademark.toHtmlEscaped() +
                     QStringLiteral("</b></p>"));
    TLiabilityFormItem *dateLine = item(QRectF(12, 22, 78, 2));
    dateLine->setFontSize(page, 18);
    dateLine->setText(QStringLiteral("<p align=\"right\">") + tr("Date, ") +
                      QDate::currentDate().toString(tr("dd/MM/yyyy")) + QStringLiteral("</p>"));
    TLiabilityFormItem *body = item(QRectF(12, 25, 78, 50));
    body->setFontSize(page, 18);
    TLiabilityFormItem *address = item(QRectF(12, 87, 78, 13));
    address->setFontSize(page, 18);

    QString text;
    if (ReadLatin1(liabilityTextPath(), text)) {
        // The values are names typed by people: shown as text, never read as markup.
        text.replace(QStringLiteral("_DOCTOR_"), m_doctor.toHtmlEscaped());
        text.replace(QStringLiteral("_PATIENT_"), m_patient.toHtmlEscaped());
        text.replace(QStringLiteral("_PROJECT_"), m_project.toHtmlEscaped());
        text.replace(QStringLiteral("_DATE_"), m_date.toHtmlEscaped());
        heading->setRect(QRectF(12, 18, 78, 3), pageRect);
        heading->setText(QStringLiteral("<p align=\"center\"><b>") + tr("Liability Release Form") +
                         QStringLiteral("</b></p>"));
        body->setText(text);
    }
    QString addressText;
    if (ReadLatin1(ResourceFile(QStringLiteral("orvan5-opener/liability_address.txt")), addressText))
        address->setText(addressText);
}

bool TLiabilityForm::printToFile()
{
    buildPages();
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    setPaper(180, 210, 297);
    const QSizeF paperMm = m_printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const int resolution = m_printer->resolution();

    // A private file beside the target: the PDF is put in place only when complete, and
    // nobody else can choose or read its name meanwhile.
    const QFileInfo target(m_outputPath);
    QTemporaryFile intermediate(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() +
                                QStringLiteral("-XXXXXX.pdf"));
    if (m_outputPath.isEmpty() || !intermediate.open()) {
        ShowCritical(tr("Print to file failed. Please retry!"), QMessageBox::Ok);
        return false;
    }
    intermediate.close();
    m_printer->setOutputFileName(intermediate.fileName());
    m_printer->setFullPage(true);

    QPainter painter;
    int attempt = 0;
    while (!painter.begin(m_printer)) {
        if (++attempt >= kPrintAttempts) {
            ShowCritical(tr("Print to file failed. Please retry!"), QMessageBox::Ok);
            return false;
        }
        QThread::msleep(1000);
    }
    for (int i = 0; i < m_pages.size(); ++i) {
        TLiabilityFormPage *page = m_pages.at(i);
        page->setResolution(resolution);
        page->setPageSize(paperMm.width(), paperMm.height());
        const QSizeF size = page->pageSizePx();
        page->fillRect(QRectF(0, 0, int(size.width()), int(size.height())), Qt::white);
        page->paintItems();
        painter.drawPixmap(0, 0, *page->canvas());
        if (i + 1 < m_pages.size())
            m_printer->newPage();
    }
    if (!painter.end()) {
        ShowCritical(tr("Print to file failed. Please retry!"), QMessageBox::Ok);
        return false;
    }
    if (!replaceTarget(intermediate.fileName()))
        return false; // the temporary file goes with `intermediate`
    intermediate.setAutoRemove(false);
    return true;
}

bool TLiabilityForm::replaceTarget(const QString &written)
{
    for (;;) {
        // rename() replaces an existing target in one step, a read-only one included.
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_outputPath).constData()) == 0)
            return true;
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        const QString text = tr("File ") + QFileInfo(m_outputPath).fileName() +
                             tr(" can not be overwritten! Please select another file! Reported error: ") + reason;
        if (!ShowCritical(text, QMessageBox::Ok | QMessageBox::Cancel))
            return false;
    }
}
