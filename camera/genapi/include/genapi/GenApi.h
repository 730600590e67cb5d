#pragma once

// The GenICam runtime stand-in: node maps built from GenICam descriptions, reached through typed interfaces.

#include "GCBase.h"
#include "Interfaces.h"
#include "NodeCallback.h"
#include "NodeMapRef.h"
#include "Pointer.h"
#include "PortImpl.h"
#include "Types.h"
