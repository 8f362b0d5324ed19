#include "TConsole.h"

void UseStartingConsole()
{
}
