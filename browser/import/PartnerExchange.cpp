#include "browser/import/PartnerExchange.h"

#include "common/SimpleLogger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

namespace {
namespace partner_exchange_detail {

QString Backslashed(QString path)
{
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

// A private temporary file beside the target (same file system, so the rename is atomic).
QString TemporaryBeside(const QString &target)
{
    QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.partner-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

bool MoveOver(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (QFile::rename(from, to))
        return true;
    QFile::remove(from);
    return false;
}

// QSettings escapes "(", "," and ")" in keys; the partner reads them plain.
void UnescapeKeys(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(QLatin1String("%28"), QLatin1String("("));
    text.replace(QLatin1String("%2C"), QLatin1String(","));
    text.replace(QLatin1String("%29"), QLatin1String(")"));
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(text.toUtf8());
        out.commit();
    }
}

} // namespace partner_exchange_detail
} // namespace

using namespace partner_exchange_detail;

bool TPartnerSession::readWorkSession(const QString &inputFolder, const QString &outputFolder, QString *error)
{
    const QFileInfoList inis = QDir(inputFolder).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    if (inis.isEmpty()) {
        if (error)
            *error = QStringLiteral("Can not find session ini file.");
        return false;
    }
    QSettings ini(inis.first().absoluteFilePath(), QSettings::IniFormat);
    // Keys such as "(0010,0010)" are read through their escaped INI form.
    auto read = [&ini](const char *tag) {
        const QString plain = QStringLiteral("INFO/") + QLatin1String(tag);
        QVariant value = ini.value(plain);
        return value.toString();
    };
    partnerPatientName = read("(0010,0010)");
    partnerPatientName.replace(QLatin1Char('^'), QLatin1Char(' '));
    partnerPatientId = read("(0010,0020)");
    partnerBirthDate = read("(0010,0030)");
    const quint32 first = QRandomGenerator::global()->generate();
    const quint32 second = QRandomGenerator::global()->generate();
    partnerOutputBase =
        outputFolder + QLatin1Char('/') + QString::number(second, 16) + QLatin1Char('-') + QString::number(first, 16);
    partnerSessionIni = inis.first().absoluteFilePath();
    partnerResults.clear();
    LogLine(QStringLiteral("Veltra: Reading input INI file for ID: ") + partnerPatientId);
    LogLine(QStringLiteral("Veltra: input: ") + inputFolder);
    LogLine(QStringLiteral("Veltra: output: ") + outputFolder);
    return true;
}

void TPartnerSession::createScannerPreviews(const QStringList &files, const Renderer &render)
{
    LogLine(QStringLiteral("VLT STL preview create: begin with fileList size ") + QString::number(files.size()));
    for (const QString &file : files) {
        const QFileInfo info(file);
        LogLine(QStringLiteral("VLT STL preview create filename: ") + info.fileName());
        if (info.isDir() || info.suffix() != QLatin1String("stl"))
            continue;
        const QString stl = info.absoluteFilePath();
        const QString preview = stl + QStringLiteral("..png");
        QString partner = file;
        partner.replace(QLatin1String("stl"), QLatin1String("phini"));
        QString phLocation;
        QString jpgLocation;
        if (QFileInfo::exists(partner)) {
            QSettings ini(partner, QSettings::IniFormat);
            phLocation = ini.value(QStringLiteral("Location/PHLocation"))
                             .toString()
                             .replace(QLatin1Char('\\'), QLatin1Char('/'));
            jpgLocation = ini.value(QStringLiteral("Location/JPGLocation"))
                              .toString()
                              .replace(QLatin1Char('\\'), QLatin1Char('/'));
        }
        const bool update = !phLocation.isEmpty() && !jpgLocation.isEmpty() && QFileInfo::exists(phLocation) &&
                            QFileInfo::exists(jpgLocation);
        if (render)
            render(stl, preview, 500, 500);
        if (partnerPatientId.isEmpty() || partnerOutputBase.isEmpty() || !QFileInfo::exists(preview)) {
            LogLine(QStringLiteral("Veltra: ID missing, INI missing or thumbnail missing, no JPG created"));
            continue;
        }
        TPartnerResult result;
        if (update) {
            result.index = QStringLiteral("-1");
            result.scanPath = phLocation;
            result.jpgPath = jpgLocation;
            LogLine(QStringLiteral("Veltra: this is an update, existing JPG will be overwritten! ") + result.jpgPath);
        } else {
            int n = 0;
            result.jpgPath = partnerOutputBase + QStringLiteral(".jpg");
            while (QFileInfo::exists(result.jpgPath))
                result.jpgPath = partnerOutputBase + QLatin1Char('_') + QString::number(++n) + QStringLiteral(".jpg");
            result.index = QString::number(n);
            result.scanPath = stl;
            LogLine(QStringLiteral("Veltra: this is not an update, new JPG will be created! ") + result.jpgPath);
        }
        QImage(preview).save(result.jpgPath);
        LogLine(QStringLiteral("Veltra: JPG part - creating STL preview: ") + result.jpgPath + QStringLiteral(" for ") +
                info.fileName());
        partnerResults << result;
        LogLine(QStringLiteral("Veltra: JPG part - creating entry with index: ") + result.index);
    }
    LogLine(QStringLiteral("VLT STL preview create: end"));
}

bool TPartnerSession::writeWorkSessionResults(const QString &deviceArgument, const QString &productName, QString *error)
{
    for (const TPartnerResult &result : partnerResults) {
        const bool update = result.index == QLatin1String("-1");
        const QString suffix = result.index == QLatin1String("0") ? QString() : QLatin1Char('_') + result.index;
        const QString iniPath = partnerOutputBase + suffix + QStringLiteral(".ini");
        const QString phPath = update ? result.scanPath : iniPath.left(iniPath.size() - 3) + QStringLiteral("ph");
        const QString stlBackslashed = Backslashed(result.scanPath);
        if (update) {
            LogLine(QStringLiteral("Veltra: this is updated image, don't touch ini. Stlfile is: ") +
                    QFileInfo(result.scanPath).completeBaseName());
        } else {
            const QString tmpIni = TemporaryBeside(iniPath);
            QFile::remove(tmpIni);
            if (tmpIni.isEmpty() || !QFile::copy(partnerSessionIni, tmpIni)) {
                partnerResults.clear();
                partnerPatientId.clear();
                if (error)
                    *error = QStringLiteral("ReadVeltraINI Error:") + partnerSessionIni + QLatin1Char('\n') +
                             partnerOutputBase;
                return false;
            }
            QFile::setPermissions(tmpIni, QFile::permissions(tmpIni) | QFile::WriteOwner);
            LogLine(QStringLiteral("Veltra: INI create, writing file ") + tmpIni);
            {
                QSettings ini(tmpIni, QSettings::IniFormat);
                ini.setValue(QStringLiteral("SOFTWARE/CommandLine"), stlBackslashed);
                const QString device = deviceArgument == QLatin1String("0") ? productName : deviceArgument;
                ini.setValue(QStringLiteral("SOFTWARE/Device"), device);
                LogLine(QStringLiteral("Veltra: wrote commandline and device to ") + tmpIni);
            }
            UnescapeKeys(tmpIni);
            LogLine(QStringLiteral("Veltra: changing escape characters back"));
            MoveOver(tmpIni, iniPath);

            const QString partner = result.scanPath.left(result.scanPath.size() - 3) + QStringLiteral("phini");
            const QString tmpPartner = TemporaryBeside(partner);
            if (!tmpPartner.isEmpty()) {
                {
                    QSettings ini(tmpPartner, QSettings::IniFormat);
                    ini.setValue(QStringLiteral("Location/PHLocation"), Backslashed(phPath));
                    ini.setValue(QStringLiteral("Location/STLLocation"), stlBackslashed);
                    ini.setValue(QStringLiteral("Location/INILocation"), iniPath);
                    ini.setValue(QStringLiteral("Location/JPGLocation"), result.jpgPath);
                }
                LogLine(QStringLiteral("Veltra: writing phini file to ") + partner);
                MoveOver(tmpPartner, partner);
            }
        }
        const QString tmpPh = TemporaryBeside(phPath);
        if (!tmpPh.isEmpty()) {
            {
                QSettings ph(tmpPh, QSettings::IniFormat);
                ph.setValue(QStringLiteral("SOFTWARE/Date"), QDateTime::currentDateTime().toString(Qt::TextDate));
            }
            LogLine(QStringLiteral("Veltra: placeholder .PH file to ") + phPath);
            MoveOver(tmpPh, phPath);
        }
    }
    partnerResults.clear();
    partnerOutputBase.clear();
    partnerPatientId.clear();
    return true;
}
