#pragma once

#include "CSetting.h"
#include "navigation/LinkItems.h"

#include <QObject>
#include <QStringList>

// An extension group of "filter.qvf". Its full meaning belongs to the filter table; here it is kept
// as ordered key/value sections so that the file loads and saves losslessly until that owner
// arrives.
struct IniSectionData {
    QString name;
    QStringList keys;
    QStringList values;

    bool operator==(const IniSectionData&) const = default;
};

// The option object: owns the current CSetting, the link items and the extension filters, and
// their files in the settings folder. Lives on the UI thread for the whole run (owned by the
// application object). Windows learn of changed options through optionsApplied(group).
class COption : public QObject {
    Q_OBJECT
public:
    explicit COption(QObject* parent = nullptr);
    ~COption() override;

    // The published option object (set by the application at start-up). Never null while the
    // program runs; before that it is a default instance.
    static COption& Current();
    static const CSetting& Settings() { return Current().m_setting; }
    static void Publish(COption* option);

    CSetting& Setting() { return m_setting; }
    const CSetting& Setting() const { return m_setting; }

    QString ConfigPath() const;  // settings folder + "/config.qvc"
    QString LinksPath() const;   // settings folder + "/link.qvl"
    QString FiltersPath() const; // settings folder + "/filter.qvf"

    // Start-up: each file is loaded; a missing or unreadable one is written with defaults (an
    // unreadable existing file is first kept as NAME.bak).
    void LoadAll();
    bool LoadConfig();
    bool SaveOptions();
    bool SaveLayout();
    bool LoadLinks();
    bool SaveLinks();
    bool LoadFilters();
    bool SaveFilters();
    bool SaveAll();
    void ResetToDefaults();

    // Re-applies one option group (0 general, 1 contents, 2 display, 3 advanced, 5 thumbnails)
    // to every window: emits optionsApplied(group); group 3 also runs ApplyAdvanced.
    void Apply(int group, bool initial = false);
    void ApplyAdvanced(int group);

    bool Reloaded() const { return m_reloaded; }

    // The link items ("link.qvl"): changed only as a whole by their windows, which save them and
    // then emit linksChanged().
    QList<LinkItem>& Links() { return m_links; }
    QList<IniSectionData>& Filters() { return m_filters; }
    const QList<IniSectionData>& FiltersConst() const { return m_filters; }
    // Replaces the extension groups (the filter page on apply); counted by FiltersRevision, which
    // the extension lookup compares to know when to rebuild.
    void SetFilters(QList<IniSectionData> filters);
    int FiltersRevision() const { return m_filtersRevision; }

    // The folder verb "Orvane으로 열기": a .desktop file in $XDG_DATA_HOME/applications.
    // Returns the file's path; programPath is quoted by the Desktop Entry rules.
    static QString ShellVerbDesktopPath();
    static bool RegisterShellVerb(bool on, const QString& programPath);

signals:
    // Emitted after the options of a group were confirmed; panes and trees re-apply them.
    void optionsApplied(int group, bool initial);
    // Group 3 actions that belong to the application (tray icon, single instance, one folder
    // pane, drag images); the application connects to these.
    void advancedApplied();
    // The link list changed (added to, or replaced by the list dialog): the link views rebuild.
    void linksChanged();

private:
    CSetting m_setting;
    bool m_reloaded = false;
    QList<LinkItem> m_links;
    QList<IniSectionData> m_filters;
    int m_filtersRevision = 0;
};
