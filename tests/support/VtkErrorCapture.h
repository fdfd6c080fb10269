// Collects the error messages a VTK object reports (its ErrorEvent observers), so tests
// can check the text and keep the output window quiet. VTK reports nothing while the
// global warning display is off (other tests switch it off): a capture switches it on
// for its lifetime.
#pragma once

#include <vtkCommand.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <string>
#include <vector>

namespace praxolite::test {

class VtkErrorCapture : public vtkCommand
{
public:
    static VtkErrorCapture *New() { return new VtkErrorCapture; }
    VtkErrorCapture() : WasDisplaying(vtkObject::GetGlobalWarningDisplay())
    {
        vtkObject::GlobalWarningDisplayOn();
    }
    ~VtkErrorCapture() override { vtkObject::SetGlobalWarningDisplay(WasDisplaying); }
    // Observes object's errors for the capture's lifetime (keep the returned pointer).
    static vtkSmartPointer<VtkErrorCapture> Watch(vtkObject *object)
    {
        auto capture = vtkSmartPointer<VtkErrorCapture>::Take(New());
        object->AddObserver(vtkCommand::ErrorEvent, capture);
        return capture;
    }
    void Execute(vtkObject *, unsigned long, void *data) override
    {
        Messages.emplace_back(data ? static_cast<const char *>(data) : "");
    }
    bool Saw(const std::string &text) const
    {
        for (const std::string &m : Messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> Messages;

private:
    int WasDisplaying;
};

} // namespace praxolite::test
