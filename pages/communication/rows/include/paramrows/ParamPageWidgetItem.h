#pragma once

#include <lxviewercore/IDevice.h>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class CLabel;
class QValidator;

namespace paramrows {
enum class EditorKind;
}

// One row of a page of reader features: a label on the left and, right of it, an editor chosen by the feature's
// node type (toggle switch, spin box, double spin box, combo box, push button, line edit). The editor is made on
// the row's first show; every refresh reads the feature's access mode and value, every user change writes the
// feature at once and then emits valueChanged, on which the page re-reads all its rows.
//
// A custom row holds an editor that its creator built (no device, no feature); its refresh runs the creator's
// update function. All calls run on the GUI thread; reader calls are synchronous through the core's device manager.
class ParamPageWidgetItem : public QWidget {
    Q_OBJECT
public:
    // A row whose label shows the feature name itself, untranslated.
    ParamPageWidgetItem(Device* device, const QString& featureName, QWidget* parent);
    // A row whose label shows the display name translated in the context "ParamPageWidgetItem".
    ParamPageWidgetItem(Device* device, const QString& displayName, const QString& featureName, QWidget* parent);
    // A custom row around `editor`, laid out at once; the label is 160 pixels wide until the first resize.
    ParamPageWidgetItem(const QString& displayName, QWidget* editor, QWidget* parent);
    ~ParamPageWidgetItem() override;

    // Re-reads the row (nothing before its editor exists): a feature row hides itself unless the access mode is
    // WO, RO or RW, otherwise loads the value with the editor's signals blocked, enables the editor unless RO and
    // shows itself; a custom row runs its update function. A row whose node type was unknown at its first show
    // asks it again and, once the reader answers, builds its real editor.
    void updateItem();
    // updateItem, but only while the user cannot be editing the row: no editor yet, or an editor that is disabled
    // and has no keyboard focus. Serves periodic refreshes.
    void updateItemIfIdle();
    void retranslate();

    // Shows `text` as the label (the caller translates); the stored display name stays.
    void setDisplayName(const QString& text);
    // Puts the validator on a String row's line edit; ignored before the editor exists and for other node types.
    // The row does not own the validator. The row then writes only text the validator accepts, and under an
    // IpValidator the address in its canonical form.
    void setValidator(QValidator* validator);
    // What a custom row runs on refresh.
    void setUpdateFunc(std::function<void()> fn);
    // Asked before an Enum write and before a command; false cancels the user's change (nothing written, no
    // valueChanged). Rows of other node types never ask it.
    void setCheckFunc(std::function<bool()> fn);

    // The editor: null until a feature row was first shown; the container of the switch for a Bool row.
    QWidget* editorWidget() const { return m_editor; }
    CLabel* label() const { return m_label; }
    Device* device() const { return m_device; }
    QString featureName() const { return m_featureName; }
    QString displayName() const { return m_displayName; }
    // The node type the reader reported when the editor was made (QelCamNodeType; 0 before).
    int nodeType() const { return m_nodeType; }
    bool isCustom() const { return m_custom; }
    // The raw entry an Enum row read at its last refresh; empty when that refresh read none (row hidden, read
    // failed, not an Enum row). Lets a page use the value its row has just read instead of asking again.
    QString readEntry() const { return m_readEntry; }
    // The access mode (QelCamNodeAccessMode) its last refresh read; -1 when that refresh read none (a custom row, a
    // row never refreshed). Serves as readEntry does.
    int readAccessMode() const { return m_readAccessMode; }

signals:
    // After every write the row made (whatever the reader answered).
    void valueChanged();

public slots:
    void onIntParamEditFinished();
    void onFloatParamEditFinished();
    void onBoolParamChanged();
    void onEnumParamChanged();
    void onButtonClicked();
    // The String writer; connected only in builds that write String rows (the page libraries'). The main
    // program's String rows show the reader's text and write nothing.
    void onLineEditFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createLabel(const QString& text);
    void createEditor();
    QWidget* makeEditor(paramrows::EditorKind kind);
    void retryNodeType();
    void layOut();
    // valueChanged, with the pages' layouts held until all that it sets off has re-read.
    void emitValueChanged();
    void loadValue();
    QString translated(const QString& text) const;

    Device* m_device = nullptr;
    QString m_featureName;
    QString m_displayName;
    CLabel* m_label = nullptr;
    QWidget* m_editor = nullptr;
    QColor m_hoverColor{216, 216, 216};
    QColor m_currentColor{Qt::white};
    QColor m_normalColor{Qt::white};
    int m_nodeType = 0;
    bool m_custom = false;
    QString m_readEntry;
    int m_readAccessMode = -1;
    // An Enum row's entries as its combo box holds them (its "valueList").
    QStringList m_entries;
    std::function<bool()> m_checkFunc;
    std::function<void()> m_updateFunc;
    // The spin box value the row last put into its editor: leaving the editor writes only a value the user
    // changed, never the editor's rounded form of the reader's value.
    double m_loadedNumber = 0;
    // The reader's text the String row last put into its line edit.
    QString m_loadedText;
};
