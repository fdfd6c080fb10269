// Ordering the DICOM files of a command-line request by Instance Number, so that the loader
// receives the slices in order. Unreadable files and the DICOMDIR index are dropped. GUI
// thread (the reader's messages are modal).
#pragma once

#include <QStringList>

#include <functional>

// Files with the same number: the later one in the list stays. Files without a number (or
// with 0) all stay, first, in their list order (a series without numbers keeps every slice).
// progress, when given, receives the percentage walked.
void OrderDicomFilesByInstanceNumber(QStringList &files, const std::function<void(int)> &progress = {});
