// The mesh boolean job: union (0), intersection (1), A minus B (2), B minus A (3),
// symmetric difference (4) or all pieces (5) of two triangle meshes, computed by the
// boolean engine and written into caller-owned meshes: the result, optionally a second
// result (the faces kept from B, when results are separated; always for 5) and the
// intersection curves as polylines.
//
// A is cropped to the neighbourhood of B (B's oriented box plus boxMargin); only the
// near part enters the engine and the far part is appended back afterwards (unless
// keepOuterA is off, for the intersection and for B minus A). An A that has no triangle
// near B, or an empty operand, gets the operation's keep rules applied to whole meshes
// (SeparatedBoolean).
//
// Failure (any exception, a cancel, an unknown operation code, or a stage that left part
// of the result out): the line "xCarveProgress::" and the text go to the CAD log, A is
// copied into the output and onError receives the text. The result is built in meshes
// of the job's own and copied into the output last, so the output may be A itself.
//
// Progress: 5, 10, 15, 20 while preparing, 20 + round(70 x) for the engine's fractions,
// 95 and 100 while writing back; emitted from the thread that runs Run.
//
// Thread safety: Run may execute on a worker thread while Cancel is called on the GUI
// thread; the meshes must not be used elsewhere meanwhile.
#pragma once

#include "OrvanCAD/core/xLambdaProgress.h"

#include <QString>

#include <functional>
#include <mutex>

class vtkPolyData;

class xCarveProgress : public xProgress
{
    Q_OBJECT
public:
    xCarveProgress(vtkPolyData *meshA, vtkPolyData *meshB, vtkPolyData *output, vtkPolyData *splitOutput,
                   vtkPolyData *curvesOutput, int operation, bool separateResults, bool separateTouching,
                   bool keepOuterA);
    ~xCarveProgress() override;

    void SetMessageCallback(std::function<void(const QString &)> callback) { onError = std::move(callback); }
    void Run() override;
    void Cancel() override;

    std::function<void(const QString &)> onError;
    double boxMargin = 1.0;

private:
    void Compute();
    void Fail(const QString &text);
    void SetOnCancel(std::function<void()> cancel);

    vtkPolyData *meshA, *meshB, *output, *splitOutput, *curvesOutput;
    int operation;
    bool separateResults, separateTouching, keepOuterA;

    std::mutex m_cancelMutex;
    std::function<void()> onCancel;
    bool m_cancelRequested = false;
};

// The operation's keep rules on two whole meshes that do not cross: A counts as outside
// B; B as outside A unless it lies inside the whole of A (tested only when B's box lies
// within A's). A's share goes to output; B's to splitOutput when separated (always for
// operation 5), else to output. An output that gets nothing is emptied. Either mesh may
// be empty or null.
void SeparatedBoolean(vtkPolyData *meshA, vtkPolyData *meshB, int operation, bool separateResults,
                      vtkPolyData *output, vtkPolyData *splitOutput);
