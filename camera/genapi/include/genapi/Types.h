#pragma once

// Enumerations and small types of the node-map interface; the numbers are the ones callers store and report.

#include "GCBase.h"

#include <cstdint>
#include <vector>

namespace GenApi {

enum EInterfaceType {
    intfIValue = 0,
    intfIBase = 1,
    intfIInteger = 2,
    intfIBoolean = 3,
    intfICommand = 4,
    intfIFloat = 5,
    intfIString = 6,
    intfIRegister = 7,
    intfICategory = 8,
    intfIEnumeration = 9,
    intfIEnumEntry = 10,
    intfIPort = 11
};

enum EAccessMode { NI = 0, NA = 1, WO = 2, RO = 3, RW = 4, _UndefinedAccesMode = 5, _CycleDetectAccesMode = 6 };

enum EVisibility { Beginner = 0, Expert = 1, Guru = 2, Invisible = 3, _UndefinedVisibility = 99 };

enum ENameSpace { Custom = 0, Standard = 1, _UndefinedNameSpace = 2 };

enum ECachingMode { NoCache = 0, WriteThrough = 1, WriteAround = 2, _UndefinedCachingMode = 3 };

enum ERepresentation {
    Linear = 0,
    Logarithmic = 1,
    Boolean = 2,
    PureNumber = 3,
    HexNumber = 4,
    IPV4Address = 5,
    MACAddress = 6,
    _UndefinedRepresentation = 7
};

enum EIncMode { noIncrement = 0, fixedIncrement = 1, listIncrement = 2 };

enum EDisplayNotation { fnAutomatic = 0, fnFixed = 1, fnScientific = 2, _UndefinedEDisplayNotation = 3 };

// When a node callback runs: inside the node map's lock, or after the outermost lock was released.
enum ECallbackType { cbPostInsideLock = 1, cbPostOutsideLock = 2 };

// Which related nodes INode::GetChildren lists.
enum ELinkType {
    ctReadingChildren = 0,     // a category's features; for other nodes the nodes it reads
    ctWritingChildren = 1,     // the nodes a write passes through (pValue and its kin)
    ctDependingNodes = 2,      // a selector's selected features, then the nodes that read this one
    ctInvalidatingChildren = 3 // the nodes named as invalidators of this one
};

class INode;
class IValue;
using NodeList_t = std::vector<INode*>;
using FeatureList_t = std::vector<IValue*>;
using StringList_t = gcstring_vector;
using CallbackHandleType = intptr_t;

} // namespace GenApi
