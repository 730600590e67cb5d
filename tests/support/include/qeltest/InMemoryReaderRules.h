#pragma once

#include "qeltest/InMemoryReader.h"

#include <QObject>

#include <memory>
#include <vector>

namespace qeltest {

// The virtual reader's feature rules over an in-memory reader: which features it offers (available_when) and which
// it holds read-only (locked_when: while grabbing, for example), evaluated with the values of the moment. While the
// object lives, every write of a feature that a rule reads and every start or stop of grabbing sets the access
// modes again, as the virtual reader would report them: NA while a feature is not offered, RO while it is locked,
// else the table's own mode. It takes the write reactions (InMemoryReader::onWrite) of those features for itself
// and gives them up when it goes; access modes it set stay. Make it before the widgets that follow the grab signal:
// it sets the modes in its own handler of that signal, and handlers run in the order they were connected.
//
//   qeltest::InMemoryReaderRules rules(reader); // now "TriggerUdpPort" is NA until the trigger source is "Udp"
class InMemoryReaderRules {
public:
    explicit InMemoryReaderRules(InMemoryReader& reader);
    ~InMemoryReaderRules();
    InMemoryReaderRules(const InMemoryReaderRules&) = delete;
    InMemoryReaderRules& operator=(const InMemoryReaderRules&) = delete;

    // Sets every ruled feature's access mode for the values and the grab state of the moment.
    void apply();

private:
    struct Ruled;
    struct Rules;

    InMemoryReader& m_reader;
    std::unique_ptr<Rules> m_rules;
    QObject m_context; // ends the grab-status connection with the object
};

} // namespace qeltest
