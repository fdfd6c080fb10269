#include "OrvanView/ImageAnalysis/vtkCollisionDetectionFilter2.h"

#include <vtkObjectFactory.h>
#include <vtkOBBTree.h>
#include <vtkPolyData.h>

vtkStandardNewMacro(vtkCollisionDetectionFilter2);

namespace {
constexpr int kDefaultCellsPerNode = 2;
}

vtkCollisionDetectionFilter2::vtkCollisionDetectionFilter2()
{
    SetNumberOfCellsPerNode(kDefaultCellsPerNode);
}

vtkCollisionDetectionFilter2::~vtkCollisionDetectionFilter2()
{
    for (vtkOBBTree *&tree : m_given)
        if (tree)
            tree->UnRegister(this);
}

void vtkCollisionDetectionFilter2::SetOBBTree(int i, vtkOBBTree *tree)
{
    if (i < 0 || i > 1)
    {
        vtkErrorMacro(<< "SetOBBTree: input index " << i << " is not 0 or 1");
        return;
    }
    if (m_given[i] == tree)
        return;
    if (m_given[i])
        m_given[i]->UnRegister(this);
    m_given[i] = tree;
    if (tree)
        tree->Register(this);
    Modified();
}

vtkOBBTree *vtkCollisionDetectionFilter2::GetOBBTree(int i) const
{
    return i == 0 || i == 1 ? m_given[i] : nullptr;
}

vtkOBBTree *vtkCollisionDetectionFilter2::NewOBBTree(vtkPolyData *mesh)
{
    vtkOBBTree *tree = vtkOBBTree::New();
    tree->SetDataSet(mesh);
    tree->AutomaticOn();
    tree->SetTolerance(0);
    tree->SetNumberOfCellsPerNode(kDefaultCellsPerNode);
    if (mesh && mesh->GetNumberOfCells() > 0)
        tree->BuildLocator();
    return tree;
}

int vtkCollisionDetectionFilter2::RequestData(vtkInformation *request, vtkInformationVector **inputs,
                                              vtkInformationVector *output)
{
    // VTK's filter keeps its two trees across updates and rebuilds one only when it or its
    // mesh changed since it was built: handing it the given trees in their place lets it
    // use them as they are.
    vtkOBBTree **slots[2] = {&Tree0, &Tree1};
    if (m_given[0])
        NumberOfCellsPerNode = m_given[0]->GetNumberOfCellsPerNode();
    for (int i = 0; i < 2; ++i)
    {
        if (!m_given[i] || *slots[i] == m_given[i])
            continue;
        if (*slots[i])
            (*slots[i])->Delete();
        *slots[i] = m_given[i];
        m_given[i]->Register(nullptr);
    }
    return vtkCollisionDetectionFilter::RequestData(request, inputs, output);
}
