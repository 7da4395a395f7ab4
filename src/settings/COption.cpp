#include "COption.h"

#include "platform/AppPaths.h"

// Placeholder: the real loading and saving replace this.
namespace {
COption* g_current = nullptr;
}
COption::COption(QObject* parent) : QObject(parent) {}
COption::~COption() { if (g_current == this) g_current = nullptr; }
COption& COption::Current() {
    static COption fallback;
    return g_current ? *g_current : fallback;
}
void COption::Publish(COption* option) { g_current = option; }
QString COption::ConfigPath() const { return AppPaths::SettingsFile("config.qvc"); }
QString COption::LinksPath() const { return AppPaths::SettingsFile("link.qvl"); }
QString COption::FiltersPath() const { return AppPaths::SettingsFile("filter.qvf"); }
void COption::LoadAll() {}
bool COption::LoadConfig() { return false; }
bool COption::SaveOptions() { return false; }
bool COption::SaveLayout() { return false; }
bool COption::LoadLinks() { return false; }
bool COption::SaveLinks() { return false; }
bool COption::LoadFilters() { return false; }
bool COption::SaveFilters() { return false; }
bool COption::SaveAll() { return false; }
void COption::ResetToDefaults() {}
void COption::Apply(int group, bool initial) { emit optionsApplied(group, initial); if (group == 3) ApplyAdvanced(group); }
void COption::ApplyAdvanced(int group) { if (group == 3) emit advancedApplied(); }
QString COption::ShellVerbDesktopPath() { return {}; }
bool COption::RegisterShellVerb(bool, const QString&) { return false; }
