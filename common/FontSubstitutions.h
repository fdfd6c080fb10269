// The Windows font families that style sheets and widgets name ("Roboto Regular",
// "Roboto Bold", "Roboto Medium Regular", "Roboto Light Regular", "Segoe UI Semibold"),
// mapped once per process onto the Roboto families that the system provides. GUI thread.
#pragma once

// Installs the substitution table; later calls do nothing.
void InstallFontSubstitutions();
