#include "browser/discexport/FileList.h"

#include "browser/database/FileNameUtilities.h"

#include <QFile>

QStringList ParseFileList(const QByteArray &bytes)
{
    QStringList list;
    int start = 0;
    const int n = bytes.size();
    while (start < n) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = n;
        QString line = QString::fromUtf8(bytes.constData() + start, end - start);
        line.remove(QLatin1Char('\r'));
        list << line;
        start = end + 1;
    }
    return list;
}

bool ReadFileList(const QString &path, QStringList &list, const std::function<void(int)> &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileListBytes)
        return false;
    const QByteArray bytes = file.read(kMaxFileListBytes + 1);
    if (bytes.size() > kMaxFileListBytes)
        return false;
    const QStringList lines = ParseFileList(bytes);
    for (int i = 0; i < lines.size(); ++i) {
        list << lines.at(i);
        if (progress)
            progress(int(100.0 * (i + 1) / lines.size()));
    }
    if (progress)
        progress(100);
    return true;
}

QString BatchStudyIdentifier(const QString &modality, const QString &patientName, const QString &studyUid)
{
    QString kind = MakeSafeFileName(modality, 16);
    if (kind.isEmpty())
        kind = QStringLiteral("CT");
    QString id = kind + QLatin1Char('_') + MakeFolderName(patientName, studyUid);
    id.replace(QLatin1Char('^'), QLatin1Char('-'));
    return id;
}
