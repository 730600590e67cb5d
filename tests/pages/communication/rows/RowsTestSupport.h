#pragma once

#include "qeltest/InMemoryReader.h"

#include "paramrows/ParamPageWidgetItem.h"

#include <lxviewercore/IDeviceManager.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QStringList>
#include <QTranslator>

#include <gtest/gtest.h>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rowstest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// One in-memory reader with the virtual reader's features, discovered and opened through the device manager.
struct OpenReader {
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader();
    Device* device = nullptr;

    OpenReader()
    {
        device = readers.discover().value(0);
        EXPECT_NE(device, nullptr);
        EXPECT_EQ(manager()->open(device), 0);
        reader.clearLog();
    }
    ~OpenReader()
    {
        for (Device* open : manager()->getOpenedDevices())
            manager()->close(open);
    }

    // A second reader beside the first, opened too; its Device.
    Device* openAnother(const QString& serial = QStringLiteral("VYKSIM000002"))
    {
        qeltest::InMemoryReader& other = readers.addReader(serial, QStringLiteral("127.0.0.2"));
        readers.discover();
        EXPECT_EQ(manager()->open(other.device()), 0);
        return other.device();
    }

    // The features the modules asked anything of, in call order, one entry per call: "op name".
    QStringList calls() const
    {
        QStringList list;
        for (const qeltest::InMemoryReader::Call& call : reader.calls())
            list << call.op + QLatin1Char(' ') + call.name;
        return list;
    }
    // How often the feature was asked its access mode (a row's refresh starts with it).
    int accessReads(const QString& feature) const { return calls().count(QStringLiteral("getAccessMode ") + feature); }

    void add(const QString& name, QelCamNodeType type, QelCamNodeAccessMode access = QelCam_NodeAccessMode_RW)
    {
        qeltest::FeatureSpec spec;
        spec.name = name;
        spec.type = type;
        spec.access = access;
        reader.addFeature(spec);
    }
};

// A new value typed over the row's spin box or line edit and confirmed with Return, as the user does.
inline void typeInto(ParamPageWidgetItem* row, const QString& text)
{
    ASSERT_NE(row, nullptr);
    QWidget* editor = row->editorWidget();
    ASSERT_NE(editor, nullptr) << row->featureName().toStdString();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// A language whose every text of one context reads "<prefix><source>": shows that a text went through the
// translator of that context, without a .qm file.
class PrefixTranslator : public QTranslator {
public:
    PrefixTranslator(const char* context, QString prefix) : m_context(context), m_prefix(std::move(prefix)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return qstrcmp(context, m_context) == 0 ? m_prefix + QString::fromUtf8(source) : QString();
    }

private:
    const char* m_context;
    QString m_prefix;
};

// Installs the translator for the scope and sends the language change the program sends.
struct ScopedTranslator {
    PrefixTranslator translator;
    ScopedTranslator(const char* context, const QString& prefix) : translator(context, prefix)
    {
        QApplication::installTranslator(&translator);
    }
    ~ScopedTranslator() { QApplication::removeTranslator(&translator); }
};

} // namespace rowstest
