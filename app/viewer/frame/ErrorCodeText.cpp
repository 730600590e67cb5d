/*
 * Finds the display text of a status code through Qt's translation system, with the decimal code
 * itself as the source text. The array is not read at run time: QT_TRANSLATE_NOOP leaves each
 * literal unchanged and only marks it, so that lupdate collects the codes into the translation
 * files. Nothing is cached, so each call follows the translators installed at that moment.
 */
#include "frame/ErrorCodeText.h"

#include <QCoreApplication>

namespace {

// The camera API's status codes; the translation files give each its text, in English too.
[[maybe_unused]] const char* const knownCodes[] = {
    QT_TRANSLATE_NOOP("ErrorCode", "100100001"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100002"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100003"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100004"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100005"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100006"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100007"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100008"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100009"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100010"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100011"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100012"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100013"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100014"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100015"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100016"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100017"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100018"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100019"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100020"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100021"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100022"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100023"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100024"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100025"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100026"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100027"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100028"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100029"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100030"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100031"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100032"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100033"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100034"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100040"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100041"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100042"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100043"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100044"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100045"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100046"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100047"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100048"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100049"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100050"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100051"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100052"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100053"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100054"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100055"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100056"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100057"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100060"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100061"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100062"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100070"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100071"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100072"),
    QT_TRANSLATE_NOOP("ErrorCode", "100100073"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120001"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120002"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120003"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120004"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120005"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120006"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120007"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120008"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120009"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120010"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120011"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120012"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120013"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120014"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120015"),
    QT_TRANSLATE_NOOP("ErrorCode", "100120016"),
};

} // namespace

// The array is not consulted, so a code missing from it is looked up in the same way and gets its
// text if a translation file has one. Without an entry, 100100001 becomes the prefix, a colon and
// 100100001.
QString errorCodeText(qint64 code)
{
    // Plain decimal without group separators, whatever the locale; it has to match the source text
    // in the translation files exactly. A negative code keeps its minus sign.
    const QString number = QString::number(code);
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the lookup.
    const QString text = QCoreApplication::translate("ErrorCode", number.toUtf8().constData());
    // translate() hands back the source text when no installed translator has an entry, so an
    // unchanged number means that none was found.
    if (text != number)
        return text;
    // Only the prefix is translated, in a different context from the codes. The colon and number
    // are added afterwards and stay the same in every language.
    return QCoreApplication::translate("VykLxViewer", "ErrorCode") + QLatin1Char(':') + number;
}
