#include "TesseraList.h"

// Uses the runtime the way the plug-in does, through its lists and platform, and never names the
// registry: the static linker keeps only what is referenced, so this binary shows whether the
// registry comes along all the same.
int main()
{
    Tessera::list values;
    values.push (1.0);
    return values.size() == 1 ? 0 : 1;
}
