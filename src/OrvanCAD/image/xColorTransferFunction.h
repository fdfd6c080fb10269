// xColorTransferFunction: the colour map of the CAD's 2D image representation, a
// vtkColorTransferFunction with a second function, the alpha function, that gives every
// value its own opacity (stored as the grey colour (a, a, a); its red component is the
// opacity). The alpha function is in use while it has as many points as the colour
// function; add points through AddRGBAPoint to keep the two in step.
//
// Non-indexed mapping runs in parallel over the values: the workers only read the two
// functions (VTK's GetColor interpolates the node list into the caller's buffer and
// builds no table), so neither function may change while a mapping runs. Integer inputs
// of at most 16 bits whose values span far fewer entries than there are values go through
// a table of the range's outputs, computed the same way. Indexed lookup maps as the base
// does.
#pragma once

#include <vtkColorTransferFunction.h>

class xColorTransferFunction : public vtkColorTransferFunction
{
public:
    static xColorTransferFunction *New();
    vtkTypeMacro(xColorTransferFunction, vtkColorTransferFunction);

    void AddRGBAPoint(double x, double r, double g, double b, double a);
    void RemoveAllAlphaPoints();
    using vtkColorTransferFunction::SetAboveRangeColor;
    using vtkColorTransferFunction::SetBelowRangeColor;
    void SetBelowRangeColor(double r, double g, double b, double a);
    void SetAboveRangeColor(double r, double g, double b, double a);
    void SetUseBelowRangeColor(vtkTypeBool use) override;
    void SetUseAboveRangeColor(vtkTypeBool use) override;

    double GetOpacity(double x) override;
    const unsigned char *MapValue(double x) override;
    void MapScalarsThroughTable2(void *input, unsigned char *output, int inputDataType, int numberOfValues,
                                 int inputIncrement, int outputFormat) override;

    vtkColorTransferFunction *GetAlphaFunction() const { return AlphaFunction; }
    // Both functions have the same number of points.
    bool UsesAlphaFunction();

protected:
    xColorTransferFunction();
    ~xColorTransferFunction() override;

private:
    vtkColorTransferFunction *AlphaFunction = nullptr;

    xColorTransferFunction(const xColorTransferFunction &) = delete;
    void operator=(const xColorTransferFunction &) = delete;
};
