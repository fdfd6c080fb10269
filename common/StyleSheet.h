// Style sheet templates from the resources folder.
//
// A template may name the application folder as "%appDir%", give sizes as "adj-" forms
// ("max-adj-width: 120px", "adj-font-size: 12px", ...) that are rewritten to plain properties
// (rescaled when ScreenScalingSwitch is exactly 1) and name colours by the placeholders of
// TStyleColorTable. GUI thread only.
#pragma once

#include <QString>

class QWidget;

// Builds the sheet from "<application folder>/../Resources/" + fileName and sets it on the
// widget; false (widget untouched, nothing reported) when the file cannot be opened.
bool LoadStyleSheet(const QString &fileName, QWidget *widget);

// Which size rules a sheet knows: the browser shell's ("adj-right", scaled like a width) or
// the adjusted sheets of the panels ("adj-margin-right" and "adj-margin-bottom", unscaled).
enum class StyleSheetSizeRules { Shell, Adjusted };

// The finished sheet text of a template (the steps of LoadStyleSheet without the widget).
QString BuildStyleSheet(const QByteArray &templateBytes, StyleSheetSizeRules rules = StyleSheetSizeRules::Shell);

// Rewrites every match of pattern (one digit group) to "<property>: <N>px", N rescaled by the
// property's rule when the adjustment flag is 1.
void ScaleStyleSheetSizes(QString &sheet, const QString &pattern, const QString &property);
