// TRawData: the one CT volume of the planning workspace.
//
// Voxels are signed 16-bit, x fastest, then rows (y), then slices (z): voxel (i, j, k) is
// at i + j·nx + k·nx·ny. The volume repairs the delivered slice geometry once while it
// is built (descending or unordered slices, gaps, a tilted scanner frame; see
// TRawDataRepair.cpp) and wraps the voxels, without copying them, in the vtkImageData
// that every view displays.
//
// Four coordinate systems meet here: voxel indices; view units, the isotropic grid of
// the smallest spacing smin (index i along an axis of spacing s lies at i·s/smin; the
// image has origin 0 and spacing s/smin); patient millimetres (view units · smin +
// origin); and lengths (one view unit is smin millimetres).
//
// Ownership of the voxels: 1 while they are the browser's loan, 2 once the volume holds a
// buffer of its own that the browser has not yet been told about, 3 once it has. A loan
// is never freed and never rewritten by the repair's resampling (it takes a buffer of its
// own first). The image object is made once and updated in place, so views that hold it
// never see a freed buffer.
//
// Construction throws (std::exception) when the series cannot become a regular volume:
// all slice positions equal (no spacing) or no memory. GUI thread only; the only
// parallel work is the sculpting ray marking.
#pragma once

#include "OrvanView/scene/TUndoObject.h"

#include <QString>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CXml;
class vtkImageData;

class TRawData : public TUndoObject
{
public:
    enum Ownership { kLoaderBuffer = 1, kOwnCopy = 2, kReleased = 3 };
    enum VolumeMode { kVolume = 1, kPlaceholder = 2 };

    TRawData(int16_t *voxels, const int dimensions[3], const double spacings[3], const double cosines[9],
             const double *slicePositions, int defaultLevel, int defaultWidth, int volumeMode = kVolume);
    ~TRawData() override;

    // The process-wide volume (null while none is loaded).
    static TRawData *Current();
    static void SetCurrent(TRawData *volume);

    // Rebuilds the image after the voxels, dimensions or spacings changed.
    void RebuildImage();
    vtkImageData *GetImage() const { return m_image; }

    // ---- geometry (pure; p and out are 3-vectors)
    double GetMinSpacing() const;
    void GetSpacing(double out[3]) const;
    void GetDimensions(int out[3]) const;
    void GetIsotropicDimensions(double out[3]) const;
    double VoxelsToMM(double length) const { return length * GetMinSpacing(); }
    double MMToVoxels(double length) const { return length / GetMinSpacing(); }
    void ScaleToMinSpacing(const double p[3], double out[3]) const;
    void VoxelIndexToView(const double p[3], double out[3]) const;
    void ViewToPatient(const double p[3], double out[3]) const;
    void PatientToView(const double p[3], double out[3]) const;
    double StepLengthInView(const double p[3]) const;
    void ClampToViewExtent(double p[3]) const;
    void ClampToVoxelGrid(double p[3]) const;
    void NormalizeToBounds(const double p[3], double out[3]) const;
    bool IsInsideVolume(const double p[3]) const;

    // ---- values
    int16_t GetVoxel(int i, int j, int k) const { return m_voxels[Index(i, j, k)]; }
    int16_t voxel(int i, int j, int k) const { return GetVoxel(i, j, k); }
    double GetValueAtView(const double p[3]) const;
    void GetFullRangeWindow(int &width, int &level) const;
    // Writes a slice of values windowed with the default window as "output.bmp" in the
    // user data folder.
    bool SaveSliceBitmap(const int16_t *values, int width, int height) const;

    int16_t *voxels() const { return m_voxels; }
    std::size_t voxelCount() const { return std::size_t(dims[0]) * std::size_t(dims[1]) * std::size_t(dims[2]); }
    std::size_t sliceSize() const { return std::size_t(dims[0]) * std::size_t(dims[1]); }

    // ---- persistence: DIM_n, MM_n, WW, WL, the study texts, ORIGINAL_DATA_CHANGED,
    // OFFSET_n at the document's top level (the prefix is not used).
    void SaveProjectKeys(CXml &document, const QString &prefix) const;

    // ---- slice repair and alignment (TRawDataRepair.cpp)
    static double GetModalStep(const double *steps, int n, bool &uniform);
    double GetSliceStep(int axis, const double *positions) const;
    bool CheckSliceSpacing(const double *sortedPositions, int &neededSlices, double &step) const;
    int RearrangeSlices(std::vector<double> &delivered, std::vector<double> &sorted);
    int AlignToPatientAxes(double cosines[9]);

    // Replaces the loaned buffer by a copy of its own (state 1 becomes 2).
    void TakeOwnCopy();

    // ---- edits (TRawDataEdits.cpp); the caller refreshes the volume afterwards
    void FlipRows();    // every slice top to bottom
    void FlipColumns(); // every row left to right
    void FlipSlices();  // slice order
    // 90 degree turns exchanging two axes (d = 1 one way, any other d the other way);
    // false when the second buffer cannot be had (the volume is then unchanged).
    bool RotateAboutZ(int d);
    bool RotateAboutY(int d);
    bool RotateAboutX(int d);
    // Crops to the end-exclusive voxel box [from, to) with a one-voxel border of the
    // minimum value; the planning objects move with the anatomy. False for a box outside
    // the volume or without memory (unchanged).
    bool Trim(const int from[3], const int to[3]);
    // 3D median of an n x n x n kernel; false (unchanged) when the filter fails.
    bool MedianFilter(int n);
    // Unsharp masking against the 3 x 3 x 3 median: v + (v - median) * amount, truncated
    // toward zero and clamped to the 16-bit range.
    bool SharpenFilter(double amount);

    // ---- sculpting: mask one byte per voxel between InitSculptMask and ApplySculptMask
    bool InitSculptMask();
    void MarkSculptLine(const double start[3], int footprint, const double direction[3], int axis,
                        double axisComponent);
    // Marks the rays from the starts (view units, count points) along the direction
    // (view units) on all processors.
    void MarkSculptRays(const double *starts, std::size_t count, int footprint, const double viewDirection[3]);
    void ApplySculptMask(bool invert, int value);
    bool HasSculptMask() const { return m_sculptMask != nullptr; }
    bool IsSculptMarked(int i, int j, int k) const;

    // ---- undo snapshots (TRawDataUndo.cpp): raw voxel files in a folder of this
    // process, one per slot of the ring, each valid only for the dimensions it was taken
    // with.
    int SaveUndoState(int created = 0) override;
    // 1 after the slot's voxels were read back; 0 (unchanged) for a slot never saved, one
    // taken with other dimensions, or a file that does not hold exactly the voxels.
    int RestoreUndoState(int slot) override;
    void RemoveUndoFile();
    // Forgets every snapshot (a rotation or trim changed the voxel layout).
    void DropUndoSnapshots();
    QString GetUndoFileName(int slot) const;

    // ---- public state, read by the views, tools, reports and exports
    int dims[3] = {0, 0, 0};
    double spacing[3] = {1, 1, 1};
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1}; // row, column and slice directions
    std::vector<double> slicePositions;                   // all x, then all y, then all z
    int sliceAxis = 2;
    double origin[3] = {0, 0, 0};
    double loadOrigin[3] = {0, 0, 0};
    int dataChanged = 0;
    // 1 while the voxels were edited since the project was last saved.
    int stateWord = 0;
    int windowWidth = 0;
    int windowLevel = 0;
    int defaultWindowWidth = 0;
    int defaultWindowLevel = 0;
    int minValue = -32000;
    int maxValue = 32000;
    int boneHU = 1000;
    int volumeMode = kVolume;
    int voxelState = kLoaderBuffer;

    // Study texts (xSetProjectTitle, then the main form's study-line reading, or a project).
    QString patientBlock; // PATIENT_DATA
    QString seriesBlock;  // SERIES_DATA
    QString studyLines;   // DICOM_DATA
    QString patientName;
    QString patientID;
    QString dateOfBirth;
    QString referringPhysician;
    QString institution;
    QString studyDescription;
    QString studyDate;
    QString displayTitle;
    QString seriesDescription;
    QString modality;
    QString studyUID;
    QString dicomFileStudyUID;
    QString patientStudyID;
    int isCommandLine = 0;
    QString studyReference; // the study description received: first field of every viewer message

private:
    std::size_t Index(int i, int j, int k) const
    {
        return (std::size_t(k) * std::size_t(dims[1]) + std::size_t(j)) * std::size_t(dims[0]) + std::size_t(i);
    }
    void ReadDefaultWindow();
    void ReverseSlices(std::vector<double> &delivered);
    void MirrorRows();
    void ResampleToPatientAxes(const double u[3], const double v[3], const double w[3]);
    // Makes buffer the owned voxel buffer (state 2 unless already told).
    void AdoptBuffer(std::unique_ptr<int16_t[]> buffer);
    // Takes a result of the volume's size: adopted when the voxels are the volume's own,
    // copied into the loan otherwise (the loan is the voxel buffer until it is released).
    void TakeResult(std::unique_ptr<int16_t[]> result);
    bool RotateAxes(int first, int second, int d);
    // A filter's output replaces the voxels.
    void TakeFilterOutput(vtkImageData *output);
    void ReleaseLoan();

    int16_t *m_voxels = nullptr;
    std::unique_ptr<int16_t[]> m_ownedBuffer;
    vtkSmartPointer<vtkImageData> m_resliceOutput; // holds the voxels after a growing resample
    vtkSmartPointer<vtkImageData> m_image;
    // The mask comes from calloc: fresh pages are zero without being touched, so a sculpt
    // pays only for the pages its rays mark.
    struct MaskRelease {
        void operator()(std::atomic<uint8_t> *mask) const;
    };
    std::unique_ptr<std::atomic<uint8_t>[], MaskRelease> m_sculptMask;
    std::array<QString, kRingSize> m_undoNames;
    std::array<std::array<int, 3>, kRingSize> m_undoDims{};
    QString m_undoFile; // the file last used
};
