#include "OrvanCAD/vtk/xCallbackCommand.h"

#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(xCallbackCommand, RunsItsFunctionsInOrderUnlessDisabled)
{
    std::vector<int> calls;
    vtkNew<vtkPlane> plane;
    auto command = vtkSmartPointer<xCallbackCommand>::New();
    EXPECT_TRUE(command->IsA("vtkCommand"));
    EXPECT_STREQ(command->GetClassName(), "xCallbackCommand");
    int client = 7;
    command->SetClientData(&client);
    command->SetEventFunction([&](vtkObject *caller, unsigned long id, void *data, void *) {
        EXPECT_EQ(caller, plane.GetPointer());
        EXPECT_EQ(id, vtkCommand::ModifiedEvent);
        EXPECT_EQ(data, &client);
        calls.push_back(1);
    });
    command->SetPlainFunction([&] { calls.push_back(2); });
    plane->AddObserver(vtkCommand::ModifiedEvent, command);

    plane->Modified();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(command->GetAbortFlag(), 0);

    command->SetEnabled(false);
    plane->Modified();
    EXPECT_EQ(calls.size(), 2u);

    command->SetEnabled(true);
    command->SetAbortAfterExecute(true);
    command->Execute(plane, vtkCommand::ModifiedEvent, nullptr);
    EXPECT_EQ(command->GetAbortFlag(), 1);
}

TEST(xCallbackCommand, EmptyCommandDoesNothingAndDeleteCallbackSeesTheClientDataOnce)
{
    static int deletions = 0;
    static void *seen = nullptr;
    int client = 3;
    {
        auto command = vtkSmartPointer<xCallbackCommand>::New();
        command->SetAbortAfterExecute(true);
        command->Execute(nullptr, vtkCommand::ModifiedEvent, nullptr);
        EXPECT_EQ(command->GetAbortFlag(), 0);
        command->SetClientData(&client);
        command->SetClientDataDeleteCallback([](void *data) {
            ++deletions;
            seen = data;
        });
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(seen, &client);
}

} // namespace
