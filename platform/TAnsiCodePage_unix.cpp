/*
 * Decodes bytes as Windows-1252, whatever the system's locale says.
 */
#include "TAnsiCodePage.h"

#include "TextLines.h"

std::u16string DecodeSystemAnsi(std::string_view bytes)
{
    return DecodeCp1252(bytes);
}
