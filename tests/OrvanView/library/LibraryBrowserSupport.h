// A library browser on a data folder of the test's own, recording what it reports, and
// clicks on list rows as a user makes them.
#pragma once

#include "OrvanView/library/STLLibraryForm.h"
#include "OrvanView/library/TSTLLibraryViewer.h"
#include "OrvanView/panels/STLListWidget.h"
#include "common/FileUtilities.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace library_test {

// The eight records of one report, as names ("" when absent).
struct Report {
    std::string implant, abutment, analogue, scan, secondary, secondaryScan, sleeve, model;
};

class RecordingBrowser : public TSTLLibraryViewer
{
public:
    explicit RecordingBrowser(ruz::Client *client = nullptr) : TSTLLibraryViewer(client) {}
    void OnSelectionStep(int step) override { steps.push_back(step); }
    void Update(const STLLibraryV2::ImplantObject *implant, const STLLibraryV2::AbutmentObject *abutment,
                const STLLibraryV2::ImplantAnalogueObject *analogue, const STLLibraryV2::PrimaryScanAbutmentObject *scan,
                const STLLibraryV2::SecondaryAbutmentObject *secondary,
                const STLLibraryV2::SecondaryScanAbutmentObject *secondaryScan, const TSleeveInfo *sleeve,
                const TModelInfo *model) override
    {
        reports.push_back(Report{implant ? implant->name : "", abutment ? abutment->name : "",
                                 analogue ? analogue->name : "", scan ? scan->name : "",
                                 secondary ? secondary->name : "", secondaryScan ? secondaryScan->name : "",
                                 sleeve ? sleeve->model.toStdString() : "", model ? model->name : ""});
    }
    std::vector<int> steps;
    std::vector<Report> reports;
};

// Clicks the row whose text is text; false when the list has none.
inline bool ClickRow(QListWidget *list, const QString &text)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text) {
            list->scrollToItem(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(row)).center());
            return true;
        }
    return false;
}

inline QStringList Rows(const QListWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

inline QString Current(const QListWidget *list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

inline void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// A data folder with a sleeve and a model library; the browser reads "<folder>/stldb".
struct DataFolderScope {
    DataFolderScope()
    {
        previous = DataFolder();
        SetDataFolder(dir.path() + QLatin1Char('/'));
        WriteText(dir.filePath("sleeves.imp"),
                  "[SleeveCo__S1]\ndExtSleeve=5\n[SleeveCo__S2]\ndExtSleeve=6\n[Other__O1]\ndExtSleeve=7\n");
        WriteText(dir.filePath("models.imp"), "[Model A]\nd1Model=3\n[Model B]\nd1Model=4\n");
    }
    ~DataFolderScope() { SetDataFolder(previous); }
    QString library() const { return dir.path() + QStringLiteral("/stldb"); }
    QTemporaryDir dir;
    QString previous;
};

} // namespace library_test
