#pragma once

#include <QString>
#include <QStringList>

// What a reader's csvInfo says about its CSV file, and the registered record of one connected reader.
struct CsvParameter {
    bool Status = false;
    QString csvFilePath;
    // A reader that never introduced itself writes undated files.
    bool Isdate = false;
    QString csvFileName = QStringLiteral("result");
    QStringList KeyName;
    QStringList SendText;
    QString SendCondition;
};

struct CsvClientConfig {
    QString SN;
    QString IP;
    CsvParameter csvParameter;
    // The connection the record belongs to (0: none); rows of a client go only to its own record's file.
    int clientId = 0;
};

// One result of a csvData element: the column keys and the values, in column order.
struct CsvRecord {
    QStringList KeyName;
    QStringList SendText;
};
