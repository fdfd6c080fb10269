#include "browser/window/TSeriesTable.h"

#include "browser/database/TStudyDatabase.h"
#include "common/ScreenScaling.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSeriesTable::TSeriesTable(TStudyDatabase *database, QWidget *parent) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("seriesTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("seriesTitleLabel"));
    m_title->setProperty("tableTitle", true);
    layout->addWidget(m_title);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(ScaleToScreenHeight(6));
    layout->addLayout(m_rows);
    layout->addStretch(1);
    fillForStudy(QString());
}

QString TSeriesTable::titleText() const
{
    return m_title->text();
}

QWidget *TSeriesTable::seriesRow(const QString &seriesId) const
{
    for (QWidget *row : findChildren<QWidget *>(QStringLiteral("seriesRow"), Qt::FindDirectChildrenOnly))
        if (row->property("seriesId").toString() == seriesId)
            return row;
    return nullptr;
}

void TSeriesTable::fillForStudy(const QString &studyId)
{
    for (QWidget *row : findChildren<QWidget *>(QStringLiteral("seriesRow"), Qt::FindDirectChildrenOnly))
        delete row;
    m_series.clear();
    if (m_database && !studyId.isEmpty()) {
        QList<TSeries> all;
        m_database->GetSeries(studyId, QStringLiteral("*"), all);
        for (const TSeries &series : all)
            if (series.series_instance_UID != QLatin1String("SavedImages"))
                m_series.append(series);
    }
    m_title->setText(tr("DICOM Images (") + QString::number(m_series.size()) + QLatin1Char(')'));
    for (const TSeries &series : m_series) {
        auto *row = new QFrame(this);
        row->setObjectName(QStringLiteral("seriesRow"));
        row->setProperty("seriesId", series.series_instance_UID);
        auto *rowLayout = new QHBoxLayout(row);
        QString text = series.series_description.isEmpty() ? tr("Series") : series.series_description;
        const QDate date = QDate::fromString(series.series_datetime.left(8), QStringLiteral("yyyyMMdd"));
        QStringList details;
        if (!series.series_modality.isEmpty())
            details << series.series_modality;
        if (date.isValid())
            details << date.toString(QStringLiteral("dd/MM/yyyy"));
        details << tr("%1 images").arg(series.images_count);
        auto *label = new QLabel(text + QStringLiteral("\n") + details.join(QStringLiteral("   ")), row);
        label->setObjectName(QStringLiteral("seriesTextLabel"));
        rowLayout->addWidget(label, 1);
        auto *open = new QPushButton(tr("Open"), row);
        open->setObjectName(QStringLiteral("seriesOpenBtn"));
        rowLayout->addWidget(open);
        const QString study = studyId;
        const QString seriesId = series.series_instance_UID;
        connect(open, &QPushButton::clicked, this, [this, study, seriesId] { Q_EMIT openSeries(study, seriesId); });
        m_rows->addWidget(row);
    }
}
