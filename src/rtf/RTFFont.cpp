/*
 * Returns a font to its unnamed state, in which hasCharSet is false.
 */
#include "rtf/RTFFont.h"

void RTFFont::reset()
{
    font.clear();
    characterSet = -1;
    codePage = 0;
}
