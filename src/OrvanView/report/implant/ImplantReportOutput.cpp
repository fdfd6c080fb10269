// Writing the implant report: every page is rendered as one picture at the printer's
// resolution into a private temporary PDF, which the user then saves under a chosen name.
#include "OrvanView/report/implant/TImplantReportAdvanced.h"

#include "OrvanView/report/implant/ImplantReportPdfWriter.h"
#include "OrvanView/report/implant/TImplantReportPage.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>

namespace {

constexpr int kPainterAttempts = 10;

// Copies the finished PDF into place through a temporary file beside the target, so that
// the target is either the old file or the whole new one.
bool CopyInto(const QString &source, const QString &target, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        error = in.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

bool TImplantReportAdvanced::RenderPages(const QString &path)
{
    ImplantReportPdfWriter writer(*m_printer);
    for (int attempt = 1; !writer.begin(path); ++attempt) {
        if (attempt >= kPainterAttempts) {
            QMessageBox box(QMessageBox::Critical, tr("Implant Report Error"), tr("Print to file failed. Please retry!"),
                            QMessageBox::Ok, m_dialogParent);
            RunModalDialog(box);
            return false;
        }
        QThread::msleep(1000);
    }
    for (const auto &page : m_pages) {
        page->setDpi(ImplantReportPdfWriter::kDpi);
        page->setSizeMM(ImplantReportPdfWriter::kWidthMM, ImplantReportPdfWriter::kHeightMM);
        if (!page->canvas() || page->canvas()->isNull())
            return false;
        page->fillRect(0, 0, page->canvas()->width(), page->canvas()->height(), Qt::white);
        page->drawItems();
        writer.addPage(page->canvas()->toImage(), page.get());
        // One page picture at a time: the next page makes its own.
        page->releaseCanvas();
    }
    return writer.end();
}

bool TImplantReportAdvanced::WriteToPdf()
{
    NumberPages();
    // A private file of the program's own: nobody else can read or replace it meanwhile,
    // and it goes away with this function whatever the user chooses.
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/implant-report-XXXXXX.pdf"));
    if (!temporary.open()) {
        QMessageBox box(QMessageBox::Critical, tr("Implant Report Error"), tr("Print to file failed. Please retry!"),
                        QMessageBox::Ok, m_dialogParent);
        RunModalDialog(box);
        return false;
    }
    temporary.close();
    if (!RenderPages(temporary.fileName()))
        return false;
    if (m_progress)
        m_progress->setValue(100);
    Q_EMIT settingsDialogDone();
    return SaveLoop(temporary.fileName());
}

bool TImplantReportAdvanced::SaveLoop(const QString &temporaryPath)
{
    for (;;) {
        const QString start = ReadStringSetting(QStringLiteral("ImplantReport"), QStringLiteral("LastDirectory"),
                                                QDir::homePath() + QStringLiteral("/Desktop"));
        QFileDialog dialog(m_dialogParent, tr("Implant Report"), start, tr("PDF files (*.pdf)"));
        dialog.setObjectName(QStringLiteral("implantReportSaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (chosen.isEmpty())
            return false;
        WriteStringSetting(QStringLiteral("ImplantReport"), QStringLiteral("LastDirectory"),
                           QFileInfo(chosen).absolutePath());
        QString error;
        if (CopyInto(temporaryPath, chosen, error)) {
            m_savedPath = chosen;
            return true;
        }
        QMessageBox box(QMessageBox::Critical, tr("Implant Report Error"),
                        tr("File can not be overwritten! Please select another file! Reported error: ") + error,
                        QMessageBox::Ok, m_dialogParent);
        RunModalDialog(box);
    }
}
