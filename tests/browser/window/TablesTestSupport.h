// A small study database on disc for the table tests, and the table hooks pointed at it.
#pragma once

#include "browser/database/TStudyDatabase.h"
#include "browser/window/BrowserTables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tables_test {

inline void WriteFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline void AddStudy(TStudyDatabase &database, const QString &id, const QString &name, const QString &idNumber = {},
                     const QString &doctor = {}, const QString &description = {})
{
    TRowValues values;
    AddFieldValue("study_instance_UID", id, values);
    AddFieldValue("patient_name", name, values);
    AddFieldValue("patient_id_num", idNumber, values);
    AddFieldValue("patient_dob", "19800102", values);
    AddFieldValue("study_description", description, values);
    AddFieldValue("study_ref_phy_name", doctor, values);
    AddFieldValue("images_count", "0", values);
    database.AddStudyRow(values);
}

inline void AddSeries(TStudyDatabase &database, const QString &study, const QString &series, int images,
                      const QString &suffix = ".dcm")
{
    TRowValues values;
    AddFieldValue("study_instance_UID", study, values);
    AddFieldValue("series_instance_UID", series, values);
    AddFieldValue("series_description", "Cone beam", values);
    AddFieldValue("series_modality", "CT", values);
    AddFieldValue("images_count", QString::number(images), values);
    database.AddSeriesRow(values);
    for (int i = 1; i <= images; ++i) {
        TRowValues image;
        AddFieldValue("study_instance_UID", study, image);
        AddFieldValue("series_instance_UID", series, image);
        AddFieldValue("image_filename", QString("img%1%2").arg(i).arg(suffix), image);
        AddFieldValue("image_instance_number", QString::number(i), image);
        database.AddImageRow(image);
    }
}

// A database folder with its own browser settings; the hooks read both.
class TablesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + "/";
        m_settings = std::make_unique<QSettings>(m_folder + "OrvanOpen.ini", QSettings::IniFormat);
        BrowserTableHooks() = TBrowserTableHooks();
        BrowserTableHooks().databaseFolder = [this] { return m_folder; };
        BrowserTableHooks().browserSettings = [this] { return m_settings.get(); };
        BrowserTableHooks().isCloudSessionOpen = [this] { return m_loggedIn; };
        BrowserTableHooks().isDiscMode = [this] { return m_discMode; };
        m_database.Open(m_folder);
    }
    void TearDown() override { BrowserTableHooks() = TBrowserTableHooks(); }

    QString Storage(const QString &tail) const { return m_folder + "Storage/" + tail; }

    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<QSettings> m_settings;
    TStudyDatabase m_database;
    bool m_loggedIn = false;
    bool m_discMode = false;
};

} // namespace tables_test
