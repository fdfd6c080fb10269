// A CAD context in layout 6 (main 3D view and the three slice views) over a shown window,
// with a volume record of a given image.
#pragma once

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <vtkImageData.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <memory>

class CADVolumeFixture : public ::testing::Test
{
protected:
    void Start(vtkImageData *image, double window = 2000, double level = 1000)
    {
        this->window.resize(1200, 800);
        this->window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &this->window);
        auto *volume = new xCADVolume;
        volume->SetWindowLevel(window, level);
        volume->SetImage(image);
        document->SetVolume(volume);
        document->CreateCADEnvironment(6);
        xViewLayout::Get()->SetArea(0, 0, 1200, 800, true);
        praxolite::test::WaitFor([] { return false; }, 50); // let the frames show
    }
    void TearDown() override
    {
        if (document && xViewLayout::Get())
            document->DestroyCADEnvironment();
        document.reset();
    }
    // n^3 voxels of one value.
    static vtkSmartPointer<vtkImageData> Uniform(int n, double spacing, short value)
    {
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(n, n, n);
        image->SetSpacing(spacing, spacing, spacing);
        image->AllocateScalars(VTK_SHORT, 1);
        image->GetPointData()->GetScalars()->Fill(value);
        return image;
    }
    static xCADVolume *Record() { return xDocument::GetVolumeRef()->get(); }
    // A sphere mesh object entered in the document and shown in view.
    std::shared_ptr<xMeshLabel> AddSphere(xViewWidget *view, int id, const double centre[3], double radius,
                                          int resolution = 48)
    {
        auto sphere = vtkSmartPointer<vtkSphereSource>::New();
        sphere->SetCenter(centre[0], centre[1], centre[2]);
        sphere->SetRadius(radius);
        sphere->SetThetaResolution(resolution);
        sphere->SetPhiResolution(resolution);
        sphere->Update();
        auto object = std::make_shared<xMeshLabel>(QStringLiteral("Sphere"), 0, id);
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        mesh->DeepCopy(sphere->GetOutput());
        object->SwapMesh(mesh);
        document->AddVisualObject(object, false);
        view->AddActor(object->GetActor(), false, 0);
        return object;
    }

    QWidget window;
    std::unique_ptr<xDocument> document;
};
