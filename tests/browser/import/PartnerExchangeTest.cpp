#include "browser/import/PartnerExchange.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct PartnerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString input, output, scans;
    TPartnerSession session;
    TPartnerSession::Renderer render = [](const QString &, const QString &png, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image.save(png, "PNG");
    };
    void SetUp() override
    {
        input = dir.filePath(QStringLiteral("in"));
        output = dir.filePath(QStringLiteral("out"));
        scans = dir.filePath(QStringLiteral("scans"));
        for (const QString &f : {input, output, scans})
            QDir().mkpath(f);
        QFile ini(input + QStringLiteral("/session.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[INFO]\n(0010,0010)=Doe^John\n(0010,0020)=PID7\n(0010,0030)=19800101\n[EXTRA]\nkeep=1\n");
        ini.close();
        for (const char *name : {"upper.stl", "lower.stl"}) {
            QFile stl(scans + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(stl.open(QIODevice::WriteOnly));
            stl.write("solid x\nendsolid x\n");
        }
    }
};

TEST_F(PartnerFixture, NewScansWriteNumberedResultsAndAPartnerFileBesideEachScan)
{
    ASSERT_TRUE(session.readWorkSession(input, output, nullptr));
    EXPECT_EQ(session.partnerPatientName, QStringLiteral("Doe John"));
    EXPECT_EQ(session.partnerPatientId, QStringLiteral("PID7"));
    EXPECT_EQ(session.partnerBirthDate, QStringLiteral("19800101"));
    const QString base = session.partnerOutputBase;

    session.createScannerPreviews({scans + QStringLiteral("/upper.stl"), scans + QStringLiteral("/lower.stl"),
                                   scans + QStringLiteral("/notes.txt")},
                                  render);
    ASSERT_EQ(session.partnerResults.size(), 2);
    EXPECT_EQ(session.partnerResults[0].index, QStringLiteral("0"));
    EXPECT_EQ(session.partnerResults[1].index, QStringLiteral("1"));
    ASSERT_TRUE(session.writeWorkSessionResults(QStringLiteral("0"), QStringLiteral("ProductX"), nullptr));

    for (const QString &suffix : {QString(), QStringLiteral("_1")})
        for (const char *ext : {".jpg", ".ini", ".ph"})
            EXPECT_TRUE(QFileInfo::exists(base + suffix + QLatin1String(ext))) << (suffix + ext).toStdString();
    const QString ini = ReadAll(base + QStringLiteral(".ini"));
    EXPECT_TRUE(ini.contains(QStringLiteral("(0010,0010)=Doe^John"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("keep=1")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Device=ProductX")));
    QSettings partner(scans + QStringLiteral("/upper.phini"), QSettings::IniFormat);
    EXPECT_EQ(partner.value(QStringLiteral("Location/JPGLocation")).toString(), base + QStringLiteral(".jpg"));
    EXPECT_TRUE(partner.value(QStringLiteral("Location/PHLocation")).toString().endsWith(QStringLiteral(".ph")));
    EXPECT_TRUE(session.partnerResults.isEmpty());
    EXPECT_TRUE(QDir(output).entryList({QStringLiteral(".partner-*")}, QDir::Files | QDir::Hidden).isEmpty());

    // The same scan again is an update: only its ".ph" and JPEG change, no new INI.
    ASSERT_TRUE(session.readWorkSession(input, output, nullptr));
    session.createScannerPreviews({scans + QStringLiteral("/upper.stl")}, render);
    ASSERT_EQ(session.partnerResults.size(), 1);
    EXPECT_EQ(session.partnerResults[0].index, QStringLiteral("-1"));
    const int filesBefore = QDir(output).entryList(QDir::Files).size();
    ASSERT_TRUE(session.writeWorkSessionResults(QStringLiteral("Dev"), QString(), nullptr));
    EXPECT_EQ(QDir(output).entryList(QDir::Files).size(), filesBefore);
}

TEST_F(PartnerFixture, MissingSessionIniAndMissingPatientId)
{
    QString error;
    EXPECT_FALSE(session.readWorkSession(output, output, &error));
    EXPECT_EQ(error, QStringLiteral("Can not find session ini file."));
    // Outside a session only previews are made.
    session.createScannerPreviews({scans + QStringLiteral("/upper.stl")}, render);
    EXPECT_TRUE(session.partnerResults.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(scans + QStringLiteral("/upper.stl..png")));
}

} // namespace
