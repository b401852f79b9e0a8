#pragma once
// The pictures that can be chosen as the standby image. Null until
// initialize has run.

#include "app/files/FileType.h"

namespace ImageFileTypes {

void initialize();

const FileType* pJpeg();  // "image/jpeg"
const FileType* pPng();   // "image/png"

// "image/jpeg;image/png;"
QString All();

} // namespace ImageFileTypes
