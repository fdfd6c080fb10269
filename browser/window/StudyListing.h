// Which studies the studies list shows, in which order: the rule behind
// TStudiesTable::fillFromDatabase, kept apart from the widget.
//
// Source: in cloud mode the cloud study list, each study that also has a local row taking
// that row's clone state and description (local-only studies are not listed); otherwise the
// local studies in database order. Then the filter (cloud mode only: 1 mine, 2 not mine),
// the search (patient name, description, patient ID or doctor's name contains the text,
// ignoring case) and the sort (see TStudySortType). Pure function.
#pragma once

#include "browser/database/TStudy.h"

#include <QList>
#include <QString>

// Sort modes: odd ascending, even descending, by plain case-sensitive text order (not stable).
enum TStudySortType {
    SortNone = 0,
    SortNameAsc = 1,
    SortNameDesc = 2,
    SortBirthAsc = 3,
    SortBirthDesc = 4,
    SortModifiedAsc = 5,
    SortModifiedDesc = 6,
    SortStatusAsc = 7,
    SortStatusDesc = 8,
    SortDoctorAsc = 9,
    SortDoctorDesc = 10,
};

enum TStudyFilterType { FilterAll = 0, FilterMine = 1, FilterShared = 2 };

QList<TStudy> SelectStudies(const QList<TStudy> &localStudies, const QList<TStudy> &cloudStudies, bool cloudMode,
                            int filterType, const QString &searchText, int sortType);

// Sorts in place by the mode; modes outside 1..10 keep the order.
void SortStudies(QList<TStudy> &studies, int sortType);
