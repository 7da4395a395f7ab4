#include "CSetting.h"

// Placeholder: the real reading and writing replace this.
namespace {
QColor g_window(Qt::white), g_windowText(Qt::black);
}
void CSetting::SetSystemColors(const QColor& w, const QColor& t) { g_window = w; g_windowText = t; }
QColor CSetting::DefaultColor(ColorDefault which) {
    switch (which) {
    case ColorDefault::Blue: return QColor(0, 0, 255);
    case ColorDefault::ActivateGreen: return QColor(48, 192, 48);
    case ColorDefault::SystemWindow: return g_window;
    case ColorDefault::SystemWindowText: return g_windowText;
    }
    return {};
}
CSetting::CSetting() { ResetToDefaults(); }
bool CSetting::Read(const QString&) { return false; }
bool CSetting::Write(const QString&, bool) const { return false; }
void CSetting::ResetToDefaults() {}
