#pragma once
// The pictures that can be chosen as the standby image. Null until
// _Initialize has run.

#include "app/files/FileType.h"

namespace ImageFileTypes {

void _Initialize();

const FileType* pJpeg();  // "image/jpeg"
const FileType* pPng();   // "image/png"

// "image/jpeg;image/png;"
QString All();

} // namespace ImageFileTypes
