// Ordering the DICOM files of a command-line request by a number in each file (Instance
// Number, or the number held in Image Comments), so that the loader receives the slices in
// order. Unreadable files and the DICOMDIR index are dropped. GUI thread (the reader's
// messages are modal).
#pragma once

#include <QStringList>

#include <functional>

enum class DicomOrderKey { InstanceNumber, ImageComments };

// Ascending by the key's number; negative numbers come before the files without a number.
// Files with the same number: the later one in the list stays. Files without a number (or
// with 0) all stay, in their list order (a series without numbers keeps every slice).
// progress, when given, receives the percentage walked.
void OrderDicomFiles(QStringList &files, DicomOrderKey key, const std::function<void(int)> &progress = {});

inline void OrderDicomFilesByInstanceNumber(QStringList &files, const std::function<void(int)> &progress = {})
{
    OrderDicomFiles(files, DicomOrderKey::InstanceNumber, progress);
}
