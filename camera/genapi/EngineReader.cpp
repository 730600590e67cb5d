#include "internal/EngineReader.h"

#include <genapi/GCBase.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace GenApi::detail {

namespace {

struct Reading {
    int errors = 0;
    std::string first;
    int line = 0;
};

void onError(void* context, const char* format, ...)
{
    auto* reading = static_cast<Reading*>(context);
    if (reading->errors++ > 0)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    reading->first = text;
    while (!reading->first.empty() && (reading->first.back() == '\n' || reading->first.back() == ' '))
        reading->first.pop_back();
    // The reader records each error, with its place, before it passes the text on.
    if (const xmlError* error = xmlGetLastError())
        reading->line = error->line;
}

void onMessage(void*, const char*, ...)
{
}

void onDocument(void*)
{
}

void onStartElement(void*, const xmlChar*, const xmlChar**)
{
}

void onEndElement(void*, const xmlChar*)
{
}

void onCharacters(void*, const xmlChar*, int)
{
}

} // namespace

void checkEngineReadsWhole(const char* text, size_t size)
{
    if (size > INT_MAX)
        throw GenICam::RuntimeException("GenICam description is too long for the engine's reader", "EngineReader",
                                        __LINE__);
    // Which callbacks are set decides some of the reader's checks (entities, SAX1 or SAX2 rules): this sets
    // exactly the ones the engine sets, and nothing else, so that both readings find the same errors.
    xmlSAXHandler handler{};
    handler.startDocument = onDocument;
    handler.endDocument = onDocument;
    handler.startElement = onStartElement;
    handler.endElement = onEndElement;
    handler.characters = onCharacters;
    handler.warning = onMessage;
    handler.error = onError;
    handler.fatalError = onError;
    Reading reading;
    const int result = xmlSAXUserParseMemory(&handler, &reading, text, static_cast<int>(size));
    if (result == 0 && reading.errors == 0)
        return;
    std::string message = "GenICam description is not well-formed XML: ";
    message += reading.first.empty() ? "the engine's reader refuses it" : reading.first;
    if (reading.line > 0)
        message += " at line " + std::to_string(reading.line);
    throw GenICam::RuntimeException(message.c_str(), "EngineReader", __LINE__);
}

} // namespace GenApi::detail
