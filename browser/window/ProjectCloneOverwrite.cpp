// A clone study's project row offers "Overwrite original": the clone's project files
// replace the original project's files kind by kind, then the clone study is deleted.
#include "browser/window/BrowserTables.h"
#include "browser/window/TProjectTableItem.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/WidgetKit.h"
#include "common/CXml.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryFile>

#include <cstdio>

namespace {
namespace clone_overwrite_detail {

// The kinds of files that make up one project, in the order they are handled.
const char *const kProjectFileKinds[] = {".pr",   ".prinfo", ".mobile", ".stlinfo", ".pxpr", ".pxbd",
                                         ".bspr", ".bsbd",   ".tspr",   ".tsbd",    ".mpr",  ".mbd"};

// Replaces target by a complete copy of source: the copy goes to a temporary file beside
// the target and is renamed over it, so a failed copy leaves the target as it was.
bool ReplaceWithCopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(true);
    if (!out.open())
        return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(buffer, got) != got)
            return false;
    }
    if (!out.flush())
        return false;
    out.setPermissions(QFileInfo(target).permissions());
    const QByteArray from = QFile::encodeName(out.fileName());
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    out.setAutoRemove(false); // renamed: nothing left to remove
    return true;
}

} // namespace clone_overwrite_detail
} // namespace

using namespace clone_overwrite_detail;

void TProjectTableItem::decideOverwriteButton()
{
    CXml document;
    if (document.LoadFromFile(mProject.folder + QLatin1Char('/') + mProject.fileName) != 0)
        return;
    int cloned = 0;
    if (document.TagExists("CLONED"))
        document.GetInt("CLONED", cloned);
    TStudiesTable *studies = BrowserTables().studies;
    if (!studies || studies->currentRow() < 0) {
        m_overwriteBtn->hide();
    } else {
        const TStudy study = studies->currentStudy();
        if (study.is_cloned == QLatin1String("true")) {
            mProject.isClone = true;
            mProject.cloneSource = study.original_path_for_clones;
            m_overwriteBtn->setVisible(QFileInfo::exists(mProject.cloneSource + QStringLiteral(".pr")));
        } else {
            m_overwriteBtn->hide();
        }
    }
    if (cloned == 1)
        m_overwriteBtn->hide();
}

void TProjectTableItem::overwriteClicked()
{
    const QString source = mProject.folder + QLatin1Char('/') + mProject.name;
    const QString target = mProject.cloneSource;
    CXml document;
    if (document.LoadFromFile(source + QStringLiteral(".pr")) != 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool allCopied = true;
    for (const char *kind : kProjectFileKinds) {
        const QString to = target + QLatin1String(kind);
        if (!QFileInfo::exists(to))
            continue; // the original never had this kind
        if (!ReplaceWithCopy(source + QLatin1String(kind), to)) {
            allCopied = false;
            ShowMessageBox(nullptr, QMessageBox::Information, QString(), QStringLiteral("clone failed: ") + to);
        }
    }
    QApplication::restoreOverrideCursor();
    TStudiesTable *studies = BrowserTables().studies;
    if (allCopied && studies && studies->currentRow() >= 0)
        studies->requestDeleteStudy(studies->currentStudy().study_instance_UID, true);
}
