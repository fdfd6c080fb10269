#include "browser/dicom/TMemoryStream.h"

#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <cstdlib>
#include <cstring>

namespace {
namespace memory_stream_detail {

void ShowMessage(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    LogLine(title + QStringLiteral(": ") + text);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    RunModalDialog(box);
}

} // namespace memory_stream_detail
} // namespace

using namespace memory_stream_detail;

TMemoryStream::~TMemoryStream()
{
    Release();
}

void TMemoryStream::Release()
{
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
}

bool TMemoryStream::SetSize(uint64_t size)
{
    Release();
    if (size == 0)
        return true;
    void *block = size <= SIZE_MAX ? std::calloc(size_t(size), 1) : nullptr;
    if (!block) {
        ShowMessage(QMessageBox::Critical, QStringLiteral("Out of memory!"),
                    QStringLiteral("Memory allocation failed!\nPlease restart the Application."));
        return false;
    }
    mData = static_cast<char *>(block);
    mSize = size;
    return true;
}

int TMemoryStream::Write(const void *source, uint64_t count)
{
    if (count > mSize - mPosition) {
        ShowMessage(QMessageBox::Information, QStringLiteral("Orvan - debug"),
                    QStringLiteral("Buffer overrun is about to happen in TMemoryStream! Data len is: %1, position is: "
                                   "%2, size allocated is: %3")
                        .arg(count)
                        .arg(mPosition)
                        .arg(mSize));
        return -1;
    }
    if (count > 0)
        std::memcpy(mData + mPosition, source, size_t(count));
    mPosition += count;
    return 0;
}

void TMemoryStream::LoadFromFile(const QString &path, int32_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(QMessageBox::Warning, QStringLiteral("Error!"),
                    QStringLiteral("Can not open file") + path + QStringLiteral("!"));
        return;
    }
    // A negative size is no size: it must not turn into a huge unsigned one.
    if (!SetSize(uint64_t(qMax(0, size))))
        return;
    qint64 done = 0;
    while (done < qint64(mSize)) {
        const qint64 got = file.read(mData + done, qint64(mSize) - done);
        if (got <= 0)
            break;
        done += got;
    }
    if (done < qint64(mSize))
        ShowMessage(QMessageBox::Warning, QStringLiteral("Error!"),
                    QStringLiteral("Error reading data from file ") + path + QStringLiteral("!"));
}
