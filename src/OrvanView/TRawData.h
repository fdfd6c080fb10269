// TRawData: the volume loaded into the viewer and the study texts that came with it.
//
// The volume arrives as the loader's voxel buffer (signed 16-bit, x fastest, then y,
// then z). The voxel ownership state follows the hand-over: 1 while the loader's buffer
// is in use, 2 once this object holds its own copy (the loader's buffer may be
// released), 3 once the completion callback has been told. GUI thread only.
#pragma once

#include "OrvanView/OrvanViewApi.h"

#include <QString>

#include <cstdint>
#include <vector>

class TRawData
{
public:
    enum VoxelState { kNone = 0, kLoaderBuffer = 1, kOwnCopy = 2, kReleased = 3 };

    // Keeps the loader's buffer (state 1). positions may be null (then all slices lie at
    // (0, 0, k × spacing z)); orientation holds nine values, rows X, Y and Z.
    void SetVolume(const int16_t *voxels, const int dims[3], const double spacing[3], const double orientation[9],
                   const double *slicePositions, int windowLevel, int windowWidth, int volumeKind);
    // Copies the voxels into a buffer of its own (state 1 becomes 2).
    void TakeOwnCopy();
    // In state 1: takes its own copy, tells the completion callback (argument 0) and
    // moves to state 3 at once.
    void ReplaceLoaderBuffer(TViewerCompletionCallback completion);

    const int16_t *voxels() const { return m_voxels; }
    std::size_t voxelCount() const { return std::size_t(dims[0]) * std::size_t(dims[1]) * std::size_t(dims[2]); }
    int16_t voxel(int x, int y, int z) const
    {
        return m_voxels[(std::size_t(z) * std::size_t(dims[1]) + std::size_t(y)) * std::size_t(dims[0]) +
                        std::size_t(x)];
    }

    int dims[3] = {0, 0, 0};
    double spacing[3] = {1, 1, 1};
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    std::vector<double> slicePositions; // all x, then all y, then all z
    int windowLevel = 0;
    int windowWidth = 0;
    int volumeKind = 1; // 1 a volume, 2 the one-voxel placeholder of a file opened without a volume
    int voxelState = kNone;

    // Study texts (xSetStudy, then the main form's study-line reading).
    QString patientBlock;
    QString seriesBlock;
    QString studyLines;
    QString patientName;
    QString patientID;
    QString dateOfBirth;
    QString referringPhysician;
    QString institution;
    QString studyDescription;
    QString studyDate;
    QString seriesDescription;
    QString modality;
    QString studyUID;
    QString dicomFileStudyUID;
    QString patientStudyID;
    int isCommandLine = 0;
    QString studyReference; // the study description received: first field of every viewer message

private:
    const int16_t *m_voxels = nullptr;
    std::vector<int16_t> m_ownVoxels;
};
