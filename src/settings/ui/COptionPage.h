#pragma once

#include "settings/CSetting.h"

#include <QWidget>

#include <functional>

class CColorButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

// One page of the options dialog. A page loads its controls from the option record, tracks
// whether the user changed anything (the dirty flag that enables "적용(&A)"), and stores its
// controls back into the record; the dialog then re-applies the page's option group.
//
// Controls are bound to fields of CSetting through small bindings; each bound control gets the
// option key as its object name (radio buttons "key=value") so that tests and the page's own
// rules can find it. Any change of a control (after WatchControls) marks the page dirty and
// re-runs UpdateEnabled. UI thread only.
class COptionPage : public QWidget {
    Q_OBJECT
public:
    COptionPage(int group, QWidget* parent = nullptr);

    // The option group re-applied after this page is stored (0 general, 1 contents, 2 display,
    // 3 advanced, 5 thumbnails).
    int Group() const { return m_group; }

    // Fills the controls from the record and clears the dirty flag.
    void Load(const CSetting& setting);
    // Writes the controls into the record and clears the dirty flag.
    void Store(CSetting& setting);

    bool IsDirty() const { return m_dirty; }

    // The value of a spin box as the user left it, pulled into the box's range: the typed text
    // when it is a number (an unfinished edit may lie outside the range), else the value.
    static int BoundedValue(const QSpinBox* spin);

signals:
    void dirtyChanged(bool dirty);

protected:
    // What the bindings do not cover.
    virtual void LoadExtra(const CSetting&) {}
    virtual void StoreExtra(CSetting&) {}
    // Enables and disables controls from the current state of others.
    virtual void UpdateEnabled() {}

    void MarkDirty();
    // Enables or disables a control together with the labels that name it (their buddy).
    void SetControlEnabled(QWidget* control, bool enabled);
    bool IsLoading() const { return m_loading; }

    // Connects every control below this page to the dirty flag; call at the end of the
    // constructor, after all controls exist.
    void WatchControls();

    QCheckBox* BindCheck(const QString& label, const char* key, int CSetting::*field, bool inverted = false);
    QComboBox* BindCombo(const QStringList& items, const char* key, int CSetting::*field);
    QSpinBox* BindSpin(int minimum, int maximum, const char* key, int CSetting::*field);
    QLineEdit* BindText(const char* key, QString CSetting::*field, int maxLength);
    CColorButton* BindColor(const QString& dialogTitle, const char* key, QColor CSetting::*field);
    // Radio buttons whose ids are the stored values; a stored value without a button leaves all
    // unchecked and is kept on store.
    QButtonGroup* BindRadios(const QList<QPair<QString, int>>& buttons, const char* key,
                             int CSetting::*field);

    // Layout helpers shared by the pages.
    QBoxLayout* PageLayout() const { return m_layout; }
    static QGroupBox* AddGroup(QBoxLayout* layout, const QString& title);
    // A row for a sub-option: the widget indented under the control above it.
    static QBoxLayout* Indented(QWidget* widget);

private:
    struct Binding {
        std::function<void(const CSetting&)> load;
        std::function<void(CSetting&)> store;
    };
    void OnControlChanged();

    int m_group;
    bool m_loading = false;
    bool m_dirty = false;
    QList<Binding> m_bindings;
    QBoxLayout* m_layout;
};
