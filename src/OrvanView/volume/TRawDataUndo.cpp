// Undo snapshots of the volume: the raw voxel buffer per slot of the ring, in a folder
// private to this process (created on first use with owner-only rights, removed at exit)
// so that no other user can plant or read a snapshot.
#include "OrvanView/volume/TRawData.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "common/MessageDialogs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {
namespace raw_undo_detail {

QString SnapshotFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder)
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/praxolite-undo-XXXXXX"));
    return folder->isValid() ? folder->path() : QString();
}

} // namespace raw_undo_detail
} // namespace

int TRawData::SaveUndoState(int)
{
    const int slot = AdvanceUndoSlot();
    const QString folder = raw_undo_detail::SnapshotFolder();
    const QString name = folder.isEmpty() ? QString() : folder + QStringLiteral("/undozelvo") + QString::number(slot);
    QSaveFile file(name);
    const qint64 bytes = qint64(voxelCount() * sizeof(int16_t));
    if (name.isEmpty() || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(m_voxels), bytes) != bytes || !file.commit()) {
        ShowWarning(QStringLiteral("Error!"), QStringLiteral("Can not save undo file!"));
        m_undoNames[std::size_t(slot)].clear();
        return -1;
    }
    m_undoNames[std::size_t(slot)] = name;
    m_undoDims[std::size_t(slot)] = {dims[0], dims[1], dims[2]};
    m_undoFile = name;
    return slot;
}

int TRawData::RestoreUndoState(int slot)
{
    if (slot < 0 || slot >= kRingSize)
        return 0;
    const QString name = m_undoNames[std::size_t(slot)];
    if (name.isEmpty() || !QFile::exists(name))
        return 0;
    // A snapshot of another voxel layout would be read into the wrong places.
    const auto &taken = m_undoDims[std::size_t(slot)];
    if (taken[0] != dims[0] || taken[1] != dims[1] || taken[2] != dims[2])
        return 0;
    QFile file(name);
    const qint64 bytes = qint64(voxelCount() * sizeof(int16_t));
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes) {
        ShowWarning(QStringLiteral("Error!"), QStringLiteral("Can not open undo file!"));
        return 0;
    }
    const QByteArray content = file.read(bytes + 1);
    if (content.size() != bytes) {
        ShowWarning(QStringLiteral("Error!"), QStringLiteral("Can not open undo file!"));
        return 0;
    }
    std::memcpy(m_voxels, content.constData(), std::size_t(bytes));
    m_undoFile = name;
    m_image->Modified();
    if (TMainForm *form = ViewerMainForm())
        form->RefreshVolume(0);
    return 1;
}

void TRawData::RemoveUndoFile()
{
    if (!m_undoFile.isEmpty() && QFile::exists(m_undoFile))
        QFile::remove(m_undoFile);
    for (QString &name : m_undoNames)
        if (name == m_undoFile)
            name.clear();
    m_undoFile.clear();
}

void TRawData::DropUndoSnapshots()
{
    for (QString &name : m_undoNames) {
        if (!name.isEmpty())
            QFile::remove(name);
        name.clear();
    }
    m_undoDims = {};
    m_undoFile.clear();
}

QString TRawData::GetUndoFileName(int slot) const
{
    return slot >= 0 && slot < kRingSize ? m_undoNames[std::size_t(slot)] : QString();
}
