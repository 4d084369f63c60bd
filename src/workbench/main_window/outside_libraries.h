// The C entry points of the guide, import and indicator libraries, as the workbench calls them.
#pragma once

// Exports of the libraries the workbench binds at load time: the two outside libraries
// (libvrn_guide.so, libvrn_importdata.so) and the indicator plug-in (libvrn_model.so). Each
// library declares its own in a header that its definitions include too, so a changed type
// on one side stops the build. A missing library or name stops the program at load time,
// before any of our code runs.
#include "model/model_exports.h"
#include "outside/guide/guide_exports.h"
#include "outside/importdata/import_data_exports.h"
