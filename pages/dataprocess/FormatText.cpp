/*
 * Holds the token table and the plain string functions behind the format editor. The table ties
 * each check box to its token; the other functions add, remove and detect tokens in a text, check
 * its encoded size, and convert insert texts to and from hexadecimal. They keep no state between
 * calls, and the table is constant.
 */
#include "FormatText.h"

#include <QByteArray>

namespace FormatText {

const std::array<Token, kTokenCount>& tokens()
{
    // Row order is a rule: box N must be at position N - 1, because the editor indexes this table
    // and the result of tokenStates with box - 1.
    static const std::array<Token, kTokenCount> table{{
        {1, "checkBox", "Code String", "<Code*String>"},
        {2, "checkBox_2", "Code Type", "<Code*Type>"},
        {3, "checkBox_3", "PPM", "<Code*PPM>"},
        {4, "checkBox_4", "Code Quality", "<Code*OverallQuality>"},
        {5, "checkBox_5", "Recognize Time", "<RecognizeTime>"},
        {6, "checkBox_6", "Trigger Time", "<TriggerTime>"},
        {7, "checkBox_7", "Trigger SN", "<TriggerSN>"},
        {8, "checkBox_8", "Image SN", "<ImageSN>"},
        {9, "checkBox_9", "ROI Number", "<Code*RoiNum>"},
        {10, "checkBox_10", "Param Group SN", "<ParamGroupSN>"},
        {11, "checkBox_11", "Capture Cost Time", "<CaptureCostTime>"},
        {12, "checkBox_12", "Detect Cost Time", "<DetectCostTime>"},
        {13, "checkBox_13", "Algorithm Cost time", "<AlgorithmCostTime>"},
        {14, "checkBox_14", "Read Code Score", "<Code*Score>"},
        {15, "checkBox_15", "Code Orientation", "<Code*Orientation>"},
        {16, "checkBox_16", "Code Points", "<Code*Points>"},
        {17, "checkBox_17", "Code Center Point", "<Code*CenterPoint>"},
        {18, "checkBox_18", "Carriage Return", "<Carriage*Return>"},
        {19, "checkBox_19", "Line Feed", "<Line*Feed>"},
        {20, "checkBox_20", "Solution Results", "<Programme*Results>"},
        {21, "checkBox_21", "Char score", "<OCR*MatchScore>"},
        {22, "checkBox_22", "Code string", "<Code*String>"},
        {23, "checkBox_23", "Save name", "<Image*Name>"},
        {24, "checkBox_24", "Group index", "<ParameterGroup*Num>"},
    }};
    return table;
}

// An empty token counts as contained, so it leaves the text unchanged.
QString withToken(const QString& text, const QString& token)
{
    return text.contains(token) ? text : text + token;
}

// One pass is not enough for nested tokens: removing "<ImageSN>" from "<Image<ImageSN>SN>" leaves
// "<ImageSN>", which the second pass removes. An empty token returns early, since every text
// contains it and the loop would not end.
QString withoutToken(const QString& text, const QString& token)
{
    QString result = text;
    if (token.isEmpty())
        return result;
    // Each pass shortens the text, so the loop ends.
    while (result.contains(token))
        result.remove(token);
    return result;
}

QVector<bool> tokenStates(const QString& text)
{
    QVector<bool> states;
    states.reserve(kTokenCount);
    for (const Token& token : tokens())
        states << text.contains(QLatin1String(token.text));
    return states;
}

// Counts encoded bytes and not characters: 511 ASCII letters fit, but 171 characters of three
// bytes each make 513 and do not.
bool fitsFormatLimit(const QString& text)
{
    return text.toUtf8().size() <= kMaxFormatBytes;
}

QString textToHex(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
}

QString hexToText(const QString& hex)
{
    // The digits pair up among themselves: a blank or any other character between two digits does not split
    // their byte, and a digit left alone at the end is dropped.
    QByteArray digits;
    digits.reserve(hex.size());
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))
            digits.append(static_cast<char>(u));
    }
    // fromHex pairs digits from the right, so "414" would be read as 04 14. Dropping the last
    // digit first gives 41, the letter A.
    if (digits.size() % 2 != 0)
        digits.chop(1);
    const QByteArray bytes = QByteArray::fromHex(digits);
    // The digits 410042 give "A": the zero byte and what follows it are cut off.
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

} // namespace FormatText
