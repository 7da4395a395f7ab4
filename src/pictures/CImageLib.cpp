#include "CImageLib.h"

// Placeholder: the GraphicsMagick implementation replaces this.
bool CImageLib::Init(const char*) { return true; }
void CImageLib::Exit() {}
QString CImageLib::Version() { return {}; }
