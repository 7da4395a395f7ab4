#include "CIniFile.h"

// Placeholder: the real reader and writer replace this.
CIniFile::CIniFile(const QString& path) : m_path(path) {}
CIniFile::~CIniFile() = default;
bool CIniFile::Load() { return false; }
bool CIniFile::Save() { return false; }
int CIniFile::FindSection(const QString&) const { return -1; }
int CIniFile::FindKey(int, const QString&) const { return -1; }
int CIniFile::AddSection(const QString&) { return -1; }
int CIniFile::GetSectionCount() const { return 0; }
QString CIniFile::GetSectionName(int) const { return {}; }
int CIniFile::GetKeyCount(const QString&) const { return 0; }
QString CIniFile::GetKeyName(int, int) const { return {}; }
QString CIniFile::GetString(const QString&, const QString&, const QString& def) const { return def; }
int CIniFile::GetInt(const QString&, const QString&, int def) const { return def; }
QColor CIniFile::GetColor(const QString&, const QString&, const QColor& def) const { return def; }
double CIniFile::GetDouble(const QString&, const QString&, double def) const { return def; }
int CIniFile::SetString(const QString&, const QString&, const QString&, int) { return 0; }
void CIniFile::SetInt(const QString&, const QString&, int) {}
void CIniFile::SetColor(const QString&, const QString&, const QColor&) {}
void CIniFile::SetDouble(const QString&, const QString&, double) {}
void CIniFile::AddComment(const QString&) {}
void CIniFile::ClearComments() {}
QStringList CIniFile::Comments() const { return {}; }
int CIniFile::RemoveSection(const QString&) { return 0; }
