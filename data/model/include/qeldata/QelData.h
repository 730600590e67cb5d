#pragma once

// Every public class of the data model.
#include "qeldata/QelVar.h"
#include "qeldata/QelVarArray.h"
#include "qeldata/Qel2DVarArray.h"
#include "qeldata/QelImage.h"
#include "qeldata/QelImageArray.h"
#include "qeldata/QelPoint.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelLine.h"
#include "qeldata/QelCircle.h"
#include "qeldata/QelContour.h"
#include "qeldata/QelFont.h"
#include "qeldata/QelString.h"
#include "qeldata/QelStringArray.h"
#include "qeldata/QelChunkData.h"
