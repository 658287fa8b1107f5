#pragma once
// What the preview module keeps to itself.
#include <QIcon>
#include <QString>

#include "gui/preview/PreviewModule.h"

namespace pelm {

// Settles the web engine's environment before its first use: the sandbox
// cannot run as root, and without a GPU (no /dev/dri, offscreen platform)
// Chromium is told to render in software. Runs its work once.
void PrepareWebEngine();

// The program's icon set, handed over when the module is loaded; PelmIcon
// (gui/ui/Icons.h) draws from it inside the module.
void SetHostIcons(PreviewIconFunction icons);

}  // namespace pelm
