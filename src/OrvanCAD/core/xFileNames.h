// File names made from user texts. Thread safety: stateless.
#pragma once

#include <QString>

// Replaces each of < > : " | ? ! * \ / by "_".
void SanitizeFileName(QString &name);
