#include "CImageLib.h"

// Placeholder: the GraphicsMagick implementation replaces this.
bool CImageLib::Init(const char*) { return true; }
void CImageLib::Exit() {}
QString CImageLib::Version() { return {}; }
int CImageLib::FormatCount() { return 0; }
QString CImageLib::FormatShortName(int) { return {}; }
QString CImageLib::FormatExtension(int) { return {}; }
QString CImageLib::FormatDescription(int) { return {}; }
bool CImageLib::FormatReadable(int) { return false; }
bool CImageLib::FormatWritable(int) { return false; }
