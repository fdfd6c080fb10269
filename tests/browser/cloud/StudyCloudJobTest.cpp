// The study job's own rules: its progress text and a series that cannot be packed.
#include "browser/cloud/TStudyCloudJob.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "common/ModalDialogRunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(StudyCloudJob, ProgressTextCountsTheFileOrSeriesBeingSent)
{
    struct Case {
        int files, series, filesStarted, seriesStarted;
        float progress, rate;
        const char *text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0.0f, 0.0f, "1/0 (0%, 0 Kb/s)"},          // only the project creation
        {2, 1, 1, 0, 0.255f, 12999.0f, "1/3 (25%, 12 Kb/s)"},  // the first file
        {2, 1, 2, 1, 0.5f, 1000.0f, "2/3 (50%, 1 Kb/s)"},      // the series after two files
        {1, 3, 1, 3, 1.0f, 0.0f, "3/4 (100%, 0 Kb/s)"},        // the third series
    };
    ruz::Client client;
    QOrvanRUZDelegate bridge;
    for (const Case &c : cases) {
        TStudyCloudJob job(&client, &bridge, TStudy());
        for (int i = 0; i < c.files; ++i)
            job.files << TStudyFile();
        for (int i = 0; i < c.series; ++i)
            job.series << TSeries();
        job.filesStarted = c.filesStarted;
        job.seriesStarted = c.seriesStarted;
        job.progress = c.progress;
        job.rate = c.rate;
        EXPECT_EQ(job.progressText().toStdString(), c.text);
    }
}

TEST(StudyCloudJob, ASeriesThatCannotBePackedEndsTheJobWithAnError)
{
    ruz::Client client;
    QOrvanRUZDelegate bridge;
    TStudy study;
    study.study_instance_UID = "S1";
    TStudyCloudJob job(&client, &bridge, study);
    job.seriesFolder = [](const QString &, const QString &) { return QStringLiteral("/nonexistent/series/folder"); };
    TSeries series;
    series.series_instance_UID = "SER1";
    job.steps << TStudyCloudJob::UploadSeriesStep;
    job.series << series;
    job.runNextStep();
    EXPECT_TRUE(job.finished) << "nothing is left to wait for";
    EXPECT_TRUE(job.pendingRequests.isEmpty());
    EXPECT_TRUE(bridge.jobsByRequest.isEmpty());
    EXPECT_TRUE(bridge.seriesUploads.isEmpty());
    QStringList shown;
    ScopedModalResponder answer([&](QDialog &dialog) {
        auto *text = dialog.findChild<QLabel *>("errorLbl");
        shown << (text ? text->text() : QString());
        dialog.accept();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{"Failed to ZIP DICOM series"});
}

} // namespace
