#include "browser/import/InputFileOrder.h"

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DicomReader.h"

#include <QFileInfo>
#include <QMap>
#include <cmath>

void OrderDicomFiles(QStringList &files, DicomOrderKey key, const std::function<void(int)> &progress)
{
    QStringList unnumbered;
    QMap<qlonglong, QString> numbered;
    const int total = files.size();
    for (int i = 0; i < total; ++i) {
        const QString path = QFileInfo(files.at(i)).absoluteFilePath();
        TStudy study;
        TSeries series;
        TImageEntry image;
        if (!path.contains(QLatin1String("DICOMDIR")) && ReadDicomTags(path, study, series, image)) {
            bool isNumber = false;
            const QString &text =
                key == DicomOrderKey::InstanceNumber ? image.image_instance_number : image.image_comment;
            const qlonglong number = text.trimmed().toLongLong(&isNumber);
            if (isNumber && number != 0)
                numbered.insert(number, files.at(i));
            else
                unnumbered << files.at(i);
        }
        if (progress)
            progress(int(std::lround(100.0 * (i + 1) / total)));
    }
    QStringList ordered;
    auto it = numbered.constBegin();
    for (; it != numbered.constEnd() && it.key() < 0; ++it)
        ordered << it.value();
    ordered << unnumbered;
    for (; it != numbered.constEnd(); ++it)
        ordered << it.value();
    files = ordered;
}
